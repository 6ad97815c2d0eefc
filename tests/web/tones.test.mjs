// The title tune as the page plays it: the samples the page hands to Web Audio, rendered offline
// through the page's own player at their places. Three square waves of the PC timer's pitches for
// C, D and E, each sounding 262 player ticks and followed by 37 of silence, to the sample.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { Launch, OpenGame, Serve, WaitFor } from './harness.mjs';

let server, browser;
before(async () => { server = await Serve(); browser = await Launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const tune = [1047, 1175, 1319].map((hz) => 1193180 / Math.floor(1193180 / hz));
// The sample on which tick `tick` of a tune begins, rounded once as the synthesis does.
const SampleOfTick = (tick, rate) => Math.floor((tick * 2048 * rate * 2 + 1193180) / (2 * 1193180));

test('the title tune sounds its three notes at their pitches and lengths', async () => {
  const page = await OpenGame(browser, server.url);
  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  const rate = await page.evaluate(() => Module.page.audioRate());
  assert.ok(rate > 0, 'the page may sound');
  // Until the third note's end is handed over.
  await page.waitForFunction((samples) => {
    const heard = Module.page.heard;
    return heard.length > 0 && heard.at(-1).frame + heard.at(-1).samples.length - heard[0].frame >= samples;
  }, { timeout: 10000 }, SampleOfTick(2 * 299 + 262, rate));
  const notes = await page.evaluate(async (rate) => {
    const heard = Module.page.heard;
    const origin = heard[0].frame - rate / 100;
    const end = heard.at(-1).frame + heard.at(-1).samples.length - origin + rate / 100;
    const offline = new OfflineAudioContext(1, end, rate);
    for (const { frame, samples } of heard) Module.page.PlaySamples(offline, offline.destination, samples, (frame - origin) / rate);
    const samples = (await offline.startRendering()).getChannelData(0);
    // Sounding stretches: runs of samples apart from silences of more than a millisecond.
    const stretches = [];
    let quiet = Infinity, last = -1;
    for (let i = 0; i < samples.length; ++i) {
      if (samples[i] === 0) { ++quiet; continue; }
      if (quiet > rate / 1000) { if (stretches.length) stretches.at(-1).to = last + 1; stretches.push({ from: i }); }
      last = i;
      quiet = 0;
    }
    if (stretches.length) stretches.at(-1).to = last + 1;
    return stretches.map(({ from, to }) => {
      // Upward zero crossings, placed between samples: the edges are smoothed.
      let crossings = 0, first = -1, latest = -1;
      for (let i = from + 1; i < to; ++i) {
        if (!(samples[i - 1] < 0 && samples[i] >= 0)) continue;
        const at = i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]);
        if (first < 0) first = at;
        latest = at;
        ++crossings;
      }
      return { from, length: to - from, hz: (crossings - 1) / ((latest - first) / rate) };
    });
  }, rate);
  // The title plays its tune over and over: the first three notes are one pass.
  assert.ok(notes.length >= 3, JSON.stringify(notes));
  notes.slice(0, 3).forEach((note, i) => {
    assert.ok(Math.abs(note.hz / tune[i] - 1) < 0.0005, `note ${i + 1}: ${note.hz} Hz, not ${tune[i]}`);
    const length = SampleOfTick(299 * i + 262, rate) - SampleOfTick(299 * i, rate);
    assert.ok(Math.abs(note.length - length) <= 1, `note ${i + 1}: ${note.length} samples, not ${length}`);
    // Each note's 37 ticks of silence keep them apart, on the tune's own count of ticks.
    assert.equal(note.from - notes[0].from, SampleOfTick(299 * i, rate), `note ${i + 1} starts off its tick`);
  });
  await page.close();
});

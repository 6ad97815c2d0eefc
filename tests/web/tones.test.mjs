// The title tune as the page schedules it, rendered offline through the page's own voice:
// three square waves of the PC timer's pitches for C, D and E, each sounding 262 player ticks.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { Launch, OpenGame, Serve, WaitFor } from './harness.mjs';

let server, browser;
before(async () => { server = await Serve(); browser = await Launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const tick = 2048 / 1193180;
const tune = [1193180 / 1139, 1193180 / 1015, 1193180 / 904];  // timer divisors of 1047, 1175, 1319 Hz

test('the title tune sounds its three notes at their pitches and lengths', async () => {
  const page = await OpenGame(browser, server.url);
  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  await page.waitForFunction(() => Module.page.scheduled.length >= 3, { timeout: 10000 });
  const notes = await page.evaluate(async () => {
    const tones = Module.page.scheduled.slice(0, 3);
    const origin = tones[0].start - 0.05;
    const rate = 48000;
    const end = tones[2].start + tones[2].seconds + 0.05 - origin;
    const offline = new OfflineAudioContext(1, Math.ceil(end * rate), rate);
    for (const { hz, start, seconds } of tones) Module.page.PlayTone(offline, offline.destination, hz, start - origin, seconds);
    const samples = (await offline.startRendering()).getChannelData(0);
    // Sounding stretches are runs of samples apart from silences of more than a millisecond.
    const stretches = [];
    let quiet = Infinity, from = -1;
    for (let i = 0; i <= samples.length; ++i) {
      const silent = i === samples.length || Math.abs(samples[i]) < 1e-6;
      if (!silent) { if (from < 0 || quiet > rate / 1000) { if (from >= 0) stretches.at(-1).to = i - quiet; stretches.push({ from: i }); } from = i; quiet = 0; }
      else ++quiet;
    }
    if (stretches.length) stretches.at(-1).to = from + 1;
    return stretches.map(({ from, to }) => {
      let crossings = 0, first = -1, last = -1;  // upward zero crossings; the wave is smoothed
      for (let i = from + 1; i < to; ++i) if (samples[i - 1] < 0 && samples[i] >= 0) { if (first < 0) first = i; last = i; ++crossings; }
      return { seconds: (to - from) / rate, hz: (crossings - 1) / ((last - first) / rate), startSeconds: from / rate };
    });
  });
  assert.equal(notes.length, 3, JSON.stringify(notes));
  notes.forEach((note, i) => {
    assert.ok(Math.abs(note.hz - tune[i]) < 0.1, `note ${i + 1}: ${note.hz} Hz, not ${tune[i]}`);
    assert.ok(Math.abs(note.seconds - 262 * tick) < 0.002, `note ${i + 1}: ${note.seconds} s, not ${262 * tick}`);
  });
  // Each note's closing silence of 37 ticks keeps them apart.
  for (let i = 1; i < 3; ++i)
    assert.ok(Math.abs(notes[i].startSeconds - notes[i - 1].startSeconds - 299 * tick) < 0.002, JSON.stringify(notes));
  await page.close();
});

// The title tune as the page's audio context plays it, recorded at the context's destination:
// three square waves of the PC timer's pitches for C, D and E, each sounding 262 player ticks and
// followed by 37 of silence, to the sample, and each where the page says it placed it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { Launch, OpenGame, PassTitle, Press, Serve, TapAudio, WaitFor } from './harness.mjs';

let server, browser;
before(async () => { server = await Serve(); browser = await Launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const tune = [1047, 1175, 1319].map((hz) => 1193180 / Math.floor(1193180 / hz));
// The sample on which tick `tick` of a tune begins, rounded once as the synthesis does.
const SampleOfTick = (tick, rate) => Math.floor((tick * 2048 * rate * 2 + 1193180) / (2 * 1193180));

// The sounding stretches played after audio frame `from`: runs of samples apart from silences of
// more than a millisecond, each with its first frame, its length and its pitch. Only stretches
// with recorded silence before them count: the recording may have begun inside one.
function Stretches({ from, rate }) {
  const quanta = played.quanta.filter((quantum) => quantum.frame >= from).sort((a, b) => a.frame - b.frame);
  const stretches = [];
  let current = null, lastSounding = -Infinity;
  const Close = () => {
    if (current && current.whole) stretches.push(current);
    current = null;
  };
  for (const { frame, samples } of quanta) {
    for (let i = 0; i < samples.length; ++i) {
      if (samples[i] === 0) continue;
      const at = frame + i;
      if (at - lastSounding - 1 > rate / 1000) {
        Close();
        current = { from: at, samples: [], whole: played.since !== null && at - Math.max(played.since, from) > rate / 1000 };
      }
      if (current) {
        for (let gap = lastSounding + 1; gap < at && current.samples.length; ++gap) current.samples.push(0);
        current.samples.push(samples[i]);
      }
      lastSounding = at;
    }
  }
  // The last stretch counts once a millisecond of silence has followed it.
  const recordedTo = quanta.length ? quanta.at(-1).frame + 128 : -Infinity;
  if (current && recordedTo - lastSounding > rate / 1000) Close();
  return stretches.map(({ from: start, samples }) => {
    // Upward zero crossings, placed between samples: the edges are smoothed.
    let crossings = 0, first = -1, latest = -1;
    for (let i = 1; i < samples.length; ++i) {
      if (!(samples[i - 1] < 0 && samples[i] >= 0)) continue;
      const at = i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]);
      if (first < 0) first = at;
      latest = at;
      ++crossings;
    }
    return { from: start, length: samples.length, hz: (crossings - 1) / ((latest - first) / rate) };
  });
}

// The passes of the title tune played after audio frame `from`, once there are more than
// `seen`: each the three whole notes from a C.
async function TitlePasses(page, rate, from, seen) {
  const handle = await page.waitForFunction((stretches, from, rate, c, seen) => {
    const notes = eval(`(${stretches})`)({ from, rate });
    const passes = [];
    notes.forEach((note, i) => {
      if (Math.abs(note.hz / c - 1) < 0.001 && i + 3 <= notes.length) passes.push(notes.slice(i, i + 3));
    });
    return passes.length > seen && passes;
  }, { timeout: 10000, polling: 100 }, Stretches.toString(), from, rate, tune[0], seen);
  return handle.jsonValue();
}

// What is wrong with one pass of the tune, or nothing.
function Problem(notes, heard, rate) {
  for (const [i, note] of notes.entries()) {
    if (Math.abs(note.hz / tune[i] - 1) >= 0.0005) return `note ${i + 1}: ${note.hz} Hz, not ${tune[i]}`;
    const length = SampleOfTick(299 * i + 262, rate) - SampleOfTick(299 * i, rate);
    if (Math.abs(note.length - length) > 1) return `note ${i + 1}: ${note.length} samples, not ${length}`;
    // Each note's 37 ticks of silence keep them apart, on the tune's own count of ticks.
    if (Math.abs(note.from - notes[0].from - SampleOfTick(299 * i, rate)) > 1) return `note ${i + 1} starts off its tick`;
    if (!heard.some((frame) => Math.abs(frame - note.from) <= 1))
      return `note ${i + 1} played at frame ${note.from}, not where the page placed a run: ${heard}`;
  }
  return null;
}

// A pass of the title tune played after audio frame `from` sounds as it should. A run handed
// over late on a loaded machine is played from where it would be by then, cut short: that pass
// gives way to the next, up to three.
async function CheckTitleTune(page, rate, from, when) {
  const problems = [];
  while (problems.length < 3) {
    const passes = await TitlePasses(page, rate, from, problems.length);
    const heard = await page.evaluate(() => Module.page.heard.map(({ frame }) => frame));
    for (const notes of passes.slice(problems.length)) {
      const problem = Problem(notes, heard, rate);
      if (!problem) return;
      problems.push(problem);
    }
  }
  assert.fail(`${when}: ${problems.join('; ')}`);
}

test('the title tune sounds its three notes at their pitches and lengths', async () => {
  const page = await OpenGame(browser, server.url, { prepare: TapAudio });
  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  const rate = await page.evaluate(() => Module.page.audioRate());
  assert.ok(rate > 0, 'the page may sound');
  await CheckTitleTune(page, rate, 0, 'the first title');

  // In the silent menu the audio sleeps; the next run's title wakes it, its tune as exact, on a
  // stream that begins long after the audio clock's start.
  await PassTitle(page);
  await page.waitForFunction(() => Module.page.audioState === 'suspended', { timeout: 5000 });
  await Press(page, 'ArrowUp', 'Enter');
  await WaitFor(page, 'M  E  R  C  I');
  await Press(page, 'Enter');
  await page.waitForFunction(() => Module.page.state === 'ended');
  const slept = await page.evaluate(() => (played.quanta.at(-1)?.frame ?? 0) + 128);
  await Press(page, 'Space');
  await CheckTitleTune(page, rate, slept, 'the title after the audio slept');
  assert.equal(await page.evaluate(() => Module.page.audioState), 'running');
  assert.deepEqual(page.errors, []);
  await page.close();
});

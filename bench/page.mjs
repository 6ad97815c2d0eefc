// Figures of the page's pixels and of its touch keys, in headless Chromium:
//  - a full redraw at 1920 x 1440 device pixels (the picture scaled sharply and put on the
//    canvas), against drawing the picture's own pixels as the page did before it scaled;
//  - a changed frame at that size: the cost of each blink of the name prompt's cursor, one
//    cell, from the page's main-thread time (Performance.getMetrics) over its draws;
//  - the CPU while the menu waits with the on-screen keys shown, on a phone's touch screen;
//  - the size of what a browser downloads, raw and compressed with gzip -9.
// usage: node bench/page.mjs [site-directory]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { Launch, OpenGame, Press, Serve, WaitFor } from '../tests/web/harness.mjs';

const directory = path.resolve(process.argv[2] || fileURLToPath(new URL('../build/site', import.meta.url)));
const seconds = 5;
const Pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function Metrics(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return Object.fromEntries(metrics.map(({ name, value }) => [name, value]));
}
// The main thread's busy time over `ms`, with the draws made meanwhile.
async function Busy(page, ms) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const draws = await page.evaluate(() => Module.page.draws);
  const before = await Metrics(cdp);
  await Pause(ms);
  const after = await Metrics(cdp);
  const drawn = (await page.evaluate(() => Module.page.draws)) - draws;
  await cdp.detach();
  const wall = after.Timestamp - before.Timestamp, task = after.TaskDuration - before.TaskDuration;
  return { share: task / wall * 100, perDrawMs: drawn ? task * 1000 / drawn : NaN, drawn };
}
// The median of `times` full redraws at `width` x `height` (0 x 0: the picture's own pixels).
const FullRedraw = (page, width, height, times = 21) => page.evaluate((width, height, times) => {
  const ms = [];
  for (let i = 0; i < times; ++i) {
    Module.page.view(0, 0);  // another size, so the next call redraws everything
    const start = performance.now();
    Module.page.view(width, height);
    ms.push(performance.now() - start);
  }
  return ms.sort((a, b) => a - b)[Math.floor(times / 2)];
}, width, height, times);

const server = await Serve(directory);
const browser = await Launch();
try {
  // A desktop page at 1920 x 1440: a key seen, so the screen fills the page.
  const page = await OpenGame(browser, server.url);
  await page.setViewport({ width: 1920, height: 1440 });
  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  await Press(page, 'Space');
  await WaitFor(page, 'Quitter');
  await Press(page, 'Enter');
  await WaitFor(page, 'quel est ton nom');
  await page.waitForFunction(() => document.getElementById('screen').width === 1920);
  const sharp = await FullRedraw(page, 1920, 1440);
  const own = await FullRedraw(page, 640, 480);
  await page.evaluate(() => Module.page.view(1920, 1440));
  await Pause(500);
  const blink = await Busy(page, seconds * 1000);
  await page.evaluate(() => Module.page.view(640, 480));
  await Pause(500);
  const blinkOwn = await Busy(page, seconds * 1000);
  await page.close();

  // A phone, the keys shown, the menu waiting.
  const phone = await OpenGame(browser, server.url, {
    prepare: (p) => p.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }),
  });
  await WaitFor(phone, 'Appuyez sur une touche pour commencer');
  const box = await phone.$eval('#screen', (canvas) => { const r = canvas.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });
  await phone.touchscreen.tap(box.x, box.y);
  await WaitFor(phone, 'Quitter');
  await Pause(1000);
  const menu = await Busy(phone, seconds * 1000);
  const keysShown = await phone.$eval('#keys', (keys) => !keys.hidden);
  await phone.close();

  console.log('full redraw, 1920x1440 device pixels: %s ms (the 640x480 picture unscaled, as before: %s ms)',
              sharp.toFixed(2), own.toFixed(2));
  console.log('one changed cell at 1920x1440 (cursor blink): %s ms of the main thread per frame, %d frames in %d s, %s %% of a core',
              blink.perDrawMs.toFixed(2), blink.drawn, seconds, blink.share.toFixed(3));
  console.log('  the same, the 640x480 picture unscaled on the canvas, as before: %s ms per frame, %s %% of a core',
              blinkOwn.perDrawMs.toFixed(2), blinkOwn.share.toFixed(3));
  console.log('phone menu waiting, keys %s: %s %% of a core over %d s (goal: < 0.5 %%)',
              keysShown ? 'shown' : 'HIDDEN', menu.share.toFixed(3), seconds);
  let raw = 0, packed = 0;
  for (const name of fs.readdirSync(directory)) {
    if (/\.(png|ico|svg)$/.test(name)) continue;
    const bytes = fs.readFileSync(path.join(directory, name));
    // By gzip itself, as tests/web/size.sh counts (its deflate is not zlib's).
    const gz = execFileSync('gzip', ['-9c'], { input: bytes, maxBuffer: 1 << 26 }).length;
    console.log('  %s: %d bytes, %d compressed', name, bytes.length, gz);
    raw += bytes.length;
    packed += gz;
  }
  console.log('download, icons apart: %d bytes (%s of 300,000), %d compressed (%s of 70,000)',
              raw, (raw / 300000).toFixed(2), packed, (packed / 70000).toFixed(2));
} finally {
  await browser.close();
  await server.close();
}

// Figures of the web page in headless Chromium: load to first frame, cold, side by side with a
// reference page that draws a 1024x768 canvas; the page's CPU on the title and while the menu
// waits (the renderer's main thread, from Performance.getMetrics); and the site's size,
// compressed.
// usage: node bench/web.mjs [page-directory]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { Launch, OpenGame, PassTitle, Serve, WaitFor } from '../tests/web/harness.mjs';

const directory = path.resolve(process.argv[2] || fileURLToPath(new URL('../build/site', import.meta.url)));
const loads = 9, seconds = 5;

const Pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const Median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The share of one core the page's main thread spent over `ms`.
async function CpuShare(page, ms) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const Busy = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map(({ name, value }) => [name, value]));
  };
  const before = await Busy();
  await Pause(ms);
  const after = await Busy();
  await cdp.detach();
  const wall = after.Timestamp - before.Timestamp;
  return { task: (after.TaskDuration - before.TaskDuration) / wall * 100, script: (after.ScriptDuration - before.ScriptDuration) / wall * 100 };
}

// The reference: a page that draws a 1024x768 canvas 15 times a second, its first frame at once.
const referencePage = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="screen" width="1024" height="768"></canvas>
<script>
const context = document.getElementById('screen').getContext('2d');
const image = context.createImageData(1024, 768);
let frame = 0;
window.firstFrameMs = null;
function Draw() {
  image.data.fill(++frame & 255);
  context.putImageData(image, 0, 0);
  if (firstFrameMs === null) firstFrameMs = performance.now();
}
Draw();
setInterval(Draw, 1000 / 15);
</script></body></html>`;

// Milliseconds from the start of navigation to the first frame, cold: a context of its own,
// so no HTTP cache nor service worker of an earlier load serves anything.
async function FirstFrameMs(browser, url, firstFrame) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(url);
    await page.waitForFunction(`(${firstFrame}) != null`, { timeout: 20000, polling: 5 });
    return await page.evaluate(firstFrame);
  } finally {
    await context.close();
  }
}

const referenceDirectory = fs.mkdtempSync(path.join(os.tmpdir(), 'numirax-reference-'));
fs.writeFileSync(path.join(referenceDirectory, 'index.html'), referencePage);
const server = await Serve(directory);
const reference = await Serve(referenceDirectory);
const browser = await Launch();
try {
  // Turn about, so that both see the same moments of a shared machine.
  const firstFrames = [], referenceFrames = [];
  for (let i = 0; i < loads; ++i) {
    firstFrames.push(await FirstFrameMs(browser, server.url, 'window.Module?.page?.firstFrameMs'));
    referenceFrames.push(await FirstFrameMs(browser, reference.url, 'window.firstFrameMs'));
  }
  const page = await OpenGame(browser, server.url);
  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  const title = await CpuShare(page, seconds * 1000);
  await PassTitle(page);
  await WaitFor(page, 'Quitter');
  await Pause(1000);
  const menu = await CpuShare(page, seconds * 1000);
  await page.close();

  console.log('load to first frame, cold: median %s ms, worst %s ms over %d loads; the canvas reference %s ms, worst %s ms: x%s (goal: at most x2)',
              Median(firstFrames).toFixed(0), Math.max(...firstFrames).toFixed(0), loads,
              Median(referenceFrames).toFixed(0), Math.max(...referenceFrames).toFixed(0),
              (Median(firstFrames) / Median(referenceFrames)).toFixed(1));
  console.log('title animating:     %s %% of a core (scripts %s %%)', title.task.toFixed(2), title.script.toFixed(2));
  console.log('menu idle %d s:       %s %% of a core (scripts %s %%) (goal: < 0.5 %%)', seconds, menu.task.toFixed(3), menu.script.toFixed(3));
  // Each file as a server sends it compressed: gzip -9, as the budget counts it.
  const files = fs.readdirSync(directory).filter((name) => !/\.(png|ico|svg)$/.test(name));
  const Packed = (name) => zlib.gzipSync(fs.readFileSync(path.join(directory, name)), { level: 9 }).length;
  const site = files.reduce((sum, name) => sum + Packed(name), 0);
  console.log('site, gzip -9:       %d bytes (%s), %s of the 70,000 budget',
              site, files.map((name) => `${name} ${Packed(name)}`).join(', '), (site / 70000 * 100).toFixed(0) + ' %');
} finally {
  await browser.close();
  await server.close();
  await reference.close();
  fs.rmSync(referenceDirectory, { recursive: true, force: true });
}

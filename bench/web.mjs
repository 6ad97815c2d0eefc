// Figures of the web page in headless Chromium: load to first frame, the page's CPU on the
// title and while the menu waits (the renderer's main thread, from Performance.getMetrics),
// and the size of what a browser downloads.
// usage: node bench/web.mjs [page-directory]
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Launch, OpenGame, PassTitle, Serve, WaitFor } from '../tests/web/harness.mjs';

const directory = path.resolve(process.argv[2] || fileURLToPath(new URL('../build/site', import.meta.url)));
const loads = 5, seconds = 5;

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

const server = await Serve(directory);
const browser = await Launch();
try {
  const firstFrames = [];
  for (let i = 0; i < loads; ++i) {
    const page = await OpenGame(browser, server.url);
    await page.waitForFunction(() => Module.page?.firstFrameMs != null, { timeout: 20000 });
    firstFrames.push(await page.evaluate(() => Module.page.firstFrameMs));
    await page.close();
  }
  const page = await OpenGame(browser, server.url);
  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  const title = await CpuShare(page, seconds * 1000);
  await PassTitle(page);
  await WaitFor(page, 'Quitter');
  await Pause(1000);
  const menu = await CpuShare(page, seconds * 1000);
  await page.close();

  const size = (name) => fs.statSync(path.join(directory, name)).size;
  const bytes = size('index.wasm') + size('index.js');
  console.log('load to first frame: median %s ms, worst %s ms over %d loads (goal: < 500 ms)',
              Median(firstFrames).toFixed(0), Math.max(...firstFrames).toFixed(0), loads);
  console.log('title animating:     %s %% of a core (scripts %s %%)', title.task.toFixed(2), title.script.toFixed(2));
  console.log('menu idle %d s:       %s %% of a core (scripts %s %%) (goal: < 0.5 %%)', seconds, menu.task.toFixed(3), menu.script.toFixed(3));
  console.log('download:            %s KB (.wasm %s KB + .js %s KB); the whole site against its budget: bench/page.sh',
              (bytes / 1000).toFixed(1), (size('index.wasm') / 1000).toFixed(1), (size('index.js') / 1000).toFixed(1));
} finally {
  await browser.close();
  await server.close();
}

// The page against two reference pages, side by side in one headless Chromium: an empty page,
// and a page that puts a 1024 x 768 picture on a canvas 15 times a second (one 16-pixel band of
// it changed each time, as a line of text would be). Each figure is taken in turns, the game's
// page and its reference one after the other, `rounds` times, and given as the range seen:
// The game's page is measured once its start is done (its service worker in place, the
// engine's recompiling of its code over).
//  - the rules screen (numbers drawn anew on every pass): the CPU of all the browser's
//    processes, from /proc, against the canvas page; what the page does there: frames drawn and
//    pictures handed to the canvas or the GPU, a second;
//  - the menu waiting for a key: the CPU of all the browser's processes, against the empty page;
//  - load to first frame, cold (a fresh browser context each time: no cache, no service
//    worker), against the canvas page's first frame;
//  - the site's size, each file compressed by gzip -9, against its budget.
// usage: node bench/web.mjs [site-directory]   (NUMIRAX_BENCH_ROUNDS=1: each round's figure too)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { Launch, PassTitle, Press, Serve, WaitFor } from '../tests/web/harness.mjs';

const directory = path.resolve(process.argv[2] || fileURLToPath(new URL('../build/site', import.meta.url)));
// Cold loads are many and short: their medians (a load's time swings by a few milliseconds on a
// shared machine) are what the ratio compares.
const rounds = 3, seconds = 5, loads = 15, budget = 70000, settleMs = 12000;
const Pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const Median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The reference pages, served from a folder of their own.
const canvasPage = `<!doctype html><meta charset="utf-8"><title>canvas</title>
<style>html,body{margin:0;background:#000}</style><canvas id="c" width="1024" height="768"></canvas><script>
const context = document.getElementById('c').getContext('2d', { alpha: false });
const image = context.createImageData(1024, 768), pixels = new Uint32Array(image.data.buffer);
pixels.fill(0xff000000);
let frame = 0;
window.frames15 = 0;
function Draw() {
  const band = (frame * 16) % 768;
  pixels.fill(0xff000000 | (frame * 0x10101 & 0xffffff), band * 1024, (band + 16) * 1024);
  context.putImageData(image, 0, 0);
  if (frame++ === 0) window.firstFrameMs = performance.now();
  ++window.frames15;
  setTimeout(Draw, 1000 / 15);
}
Draw();
</script>`;
const emptyPage = '<!doctype html><meta charset="utf-8"><title>empty</title>';
const references = fs.mkdtempSync(path.join(os.tmpdir(), 'numirax-references-'));
fs.writeFileSync(path.join(references, 'index.html'), emptyPage);
fs.writeFileSync(path.join(references, 'canvas.html'), canvasPage);

// CPU time of each of the browser's processes, in seconds, by process id: from the scheduler's
// own count of each thread, in nanoseconds (the ticks of /proc/PID/stat, a hundredth of a
// second, made a 5 s figure of a few percent swing by a third); the ticks where it is missing.
const tick = 100;  // USER_HZ, as /proc counts
function ThreadsCpu(pid) {
  try {
    let ns = 0;
    for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
      try { ns += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]); } catch { /* gone meanwhile */ }
    }
    return ns / 1e9;
  } catch {
    return undefined;
  }
}
function BrowserCpu(browser) {
  const root = browser.process().pid, parents = new Map(), cpu = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      cpu.set(Number(name), ThreadsCpu(name) ?? (Number(fields[11]) + Number(fields[12])) / tick);
    } catch { /* gone meanwhile */ }
  }
  const InTree = (pid) => { for (let p = pid; p > 1; p = parents.get(p)) if (p === root) return true; return false; };
  return new Map([...cpu].filter(([pid]) => InTree(pid)));
}
// The share of a core all the browser's processes take over `ms` (a process that ends
// meanwhile is not counted; one that starts is, whole).
async function CpuShare(browser, ms) {
  const before = BrowserCpu(browser), start = performance.now();
  await Pause(ms);
  let spent = 0;
  for (const [pid, seconds] of BrowserCpu(browser)) spent += seconds - (before.get(pid) ?? 0);
  return spent / ((performance.now() - start) / 1000) * 100;
}

// What the game's page hands over: each picture put on the canvas or uploaded to the GPU, and
// the frames they make (the uploads of one run of the program's code are one frame).
function CountUploads() {
  window.uploads = 0;
  window.framesDrawn = 0;
  let inFrame = false;
  const Count = (prototype, name) => {
    if (!prototype) return;
    const real = prototype[name];
    prototype[name] = function (...args) {
      ++window.uploads;
      if (!inFrame) {
        inFrame = true;
        ++window.framesDrawn;
        queueMicrotask(() => { inFrame = false; });
      }
      return real.apply(this, args);
    };
  };
  Count(window.WebGL2RenderingContext?.prototype, 'texSubImage2D');
  Count(CanvasRenderingContext2D.prototype, 'putImageData');
}

// NUMIRAX_BENCH_2D=1: the page as a browser without WebGL2 runs it.
const without = process.env.NUMIRAX_BENCH_2D === '1';
function WithoutWebGl2() {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
  };
}

async function GamePage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.evaluateOnNewDocument(CountUploads);
  if (without) await page.evaluateOnNewDocument(WithoutWebGl2);
  await page.goto(url);
  // Loaded without the tests' watch on every draw, which costs time of its own.
  await page.waitForFunction(() => typeof Module === 'object' && Module.page && Module.page.state !== 'loading',
                             { timeout: 20000, polling: 25 });
  return page;
}

// The page's start done before it is measured: its service worker fetches and keeps the whole
// site once the game first falls silent, a cost of the first visit, not of the screen shown.
const Settled = (page) => page.evaluate(() => Promise.race([
  navigator.serviceWorker ? navigator.serviceWorker.ready.then(() => true) : false,
  new Promise((resolve) => setTimeout(() => resolve(false), 10000)),
]));

async function RulesScreen(browser, url) {
  const page = await GamePage(browser, url);
  await PassTitle(page);
  await Press(page, 'ArrowDown', 'Enter');
  await WaitFor(page, 'Computing process');
  await Settled(page);
  // Once the engine is done with the program's code: for some seconds after the page starts,
  // its threads recompile what runs most, then keep the compiled code in the browser's cache
  // (seen here: 0.4 to 1.8 % of a core until then), a cost of the start only.
  await Pause(settleMs);
  const before = await page.evaluate(() => [window.framesDrawn, window.uploads, performance.now()]);
  const cpu = await CpuShare(browser, seconds * 1000);
  const after = await page.evaluate(() => [window.framesDrawn, window.uploads, performance.now()]);
  await page.close();
  const wall = (after[2] - before[2]) / 1000;
  return { cpu, frames: (after[0] - before[0]) / wall, uploads: (after[1] - before[1]) / wall };
}

async function MenuWaiting(browser, url) {
  const page = await GamePage(browser, url);
  await PassTitle(page);
  await Settled(page);
  await Pause(settleMs);
  const cpu = await CpuShare(browser, seconds * 1000);
  await page.close();
  return cpu;
}

async function Reference(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(url);
  await Pause(1000);
  const cpu = await CpuShare(browser, seconds * 1000);
  await page.close();
  return cpu;
}

// Load to first frame in a fresh context: nothing cached.
async function FirstFrame(browser, url, read) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(url);
    await page.waitForFunction(read, { timeout: 20000, polling: 10 });
    return await page.evaluate(read);
  } finally {
    await context.close();
  }
}

const Range = (values, digits) => {
  const low = Math.min(...values), high = Math.max(...values);
  return low.toFixed(digits) === high.toFixed(digits) ? low.toFixed(digits) : `${low.toFixed(digits)}–${high.toFixed(digits)}`;
};
const Ratio = (ours, theirs) => {
  const low = Math.min(...ours) / Math.max(...theirs), high = Math.max(...ours) / Math.min(...theirs);
  return `×${low.toFixed(1)}–${high.toFixed(1)}`;
};

const game = await Serve(directory), reference = await Serve(references);
const browser = await Launch();
try {
  const rules = [], canvas = [], menu = [], empty = [], ourFrames = [], theirFrames = [];
  for (let round = 0; round < rounds; ++round) {
    rules.push(await RulesScreen(browser, game.url));
    if (process.env.NUMIRAX_BENCH_ROUNDS) console.error('rules', rules.at(-1).cpu.toFixed(2));
    canvas.push(await Reference(browser, `${reference.url}canvas.html`));
    menu.push(await MenuWaiting(browser, game.url));
    if (process.env.NUMIRAX_BENCH_ROUNDS) console.error('menu', menu.at(-1).toFixed(2));
    empty.push(await Reference(browser, reference.url));
  }
  for (let load = 0; load < loads; ++load) {
    ourFrames.push(await FirstFrame(browser, game.url, () => window.Module?.page?.firstFrameMs));
    theirFrames.push(await FirstFrame(browser, `${reference.url}canvas.html`, () => window.firstFrameMs));
  }

  // By gzip itself, as tests/web/size.sh counts (its deflate is not zlib's).
  let packed = 0;
  for (const name of fs.readdirSync(directory)) {
    if (/\.(png|ico|svg)$/.test(name)) continue;
    packed += execFileSync('gzip', ['-9c', path.join(directory, name)], { maxBuffer: 1 << 26 }).length;
  }

  const rulesCpu = rules.map((r) => r.cpu);
  console.log('| | NUMIRAX page | Reference | Ratio |');
  console.log('|---|---|---|---|');
  console.log(`| Rules screen, all browser processes | ${Range(rulesCpu, 2)} % of a core | 15 fps canvas ${Range(canvas, 2)} % | ${Ratio(rulesCpu, canvas)} (medians ×${(Median(rulesCpu) / Median(canvas)).toFixed(2)}) |`);
  console.log(`| Rules screen, what the page does | ${Range(rules.map((r) => r.frames), 1)} frames a second, ${Range(rules.map((r) => r.uploads), 1)} uploads a second | 15 frames a second | ×${(Median(rules.map((r) => r.frames)) / 15).toFixed(2)} |`);
  console.log(`| Menu waiting | ${Range(menu, 2)} % | empty page ${Range(empty, 2)} % | ${Ratio(menu, empty)} |`);
  console.log(`| Load to first frame (cold) | ${Range(ourFrames, 0)} ms (median ${Median(ourFrames).toFixed(0)}) | canvas page ${Range(theirFrames, 0)} ms (median ${Median(theirFrames).toFixed(0)}) | ×${(Median(ourFrames) / Median(theirFrames)).toFixed(2)} (medians) |`);
  console.log(`| Site, gzip -9 (every file but the icons) | ${packed.toLocaleString('en')} bytes | budget ${budget.toLocaleString('en')} | ${(packed / budget * 100).toFixed(0)} % of it |`);
  console.log(`(${rounds} rounds of ${seconds} s, taken in turns; ${loads} cold loads each; drawn with ${await DrawnWith(browser, game.url)})`);
} finally {
  await browser.close();
  await game.close();
  await reference.close();
  fs.rmSync(references, { recursive: true, force: true });
}

async function DrawnWith(browser, url) {
  const page = await GamePage(browser, url);
  const gpu = await page.evaluate(() => (Module.page.gpu ? Module.page.gpu() : false));
  await page.close();
  return gpu ? 'WebGL2' : 'the 2D canvas';
}

// Drives the built page in headless Chromium: a static server on 127.0.0.1, a browser with a
// fresh profile, and functions that read the screen as text and type as a player does.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

// This folder (import.meta.dirname is newer than Debian's Node.js).
const here = path.dirname(fileURLToPath(import.meta.url));

export const pageDir = process.env.NUMIRAX_WEB_DIR || path.resolve(here, '../../build/site');

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

export function Serve(directory = pageDir) {
  if (!fs.existsSync(path.join(directory, 'index.html'))) throw new Error(`no page in ${directory}: build it with make web`);
  const requested = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    requested.push(name);
    const file = path.join(directory, path.normalize(name.endsWith('/') ? `${name}index.html` : name));
    if (!file.startsWith(directory) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    requested,
    close: () => new Promise((done) => server.close(done)),
  })));
}

// The browser: a setting (CHROMIUM) or the first Chromium on PATH; never one of puppeteer's own.
export function FindChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const directory of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(directory, name);
      try { fs.accessSync(candidate, fs.constants.X_OK); return candidate; } catch {}
    }
  }
  throw new Error('no Chromium found: install it or set CHROMIUM to its path');
}

// The browser the tests drive: Chromium unless NUMIRAX_BROWSER=firefox. Checks that need
// Chromium's own protocol (CDP) skip themselves in Firefox, which is driven by WebDriver BiDi.
export const inFirefox = process.env.NUMIRAX_BROWSER === 'firefox';
export const needsCdp = inFirefox && 'needs Chromium (CDP)';

// Debian's Firefox ESR, in a fresh profile that puppeteer makes and removes. Without JavaScript
// is a setting of the whole browser there; Chromium's pages say it each (setJavaScriptEnabled).
function LaunchFirefox({ autoplay, javaScript }) {
  return puppeteer.launch({
    product: 'firefox', protocol: 'webDriverBiDi', headless: true,
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    extraPrefsFirefox: {
      'media.autoplay.default': autoplay ? 0 : 5, 'media.autoplay.block-webaudio': !autoplay,
      // No sound device here: a silent stand-in lets Web Audio run.
      'media.cubeb.force_mock_context': true, 'javascript.enabled': javaScript,
    },
  });
}

// Chromium's sandbox is used wherever it can start. As root it cannot, nor in a container or
// chroot without user namespaces ("No usable sandbox!"); there the browser runs without it, and
// the tests say so once.
let sandbox = process.getuid?.() !== 0;
let sandboxNoted = false;

function WithoutSandbox(reason) {
  sandbox = false;
  if (sandboxNoted) return;
  sandboxNoted = true;
  console.error(`# Chromium runs without its sandbox: ${reason}`);
}

export async function Launch({ autoplay = true, javaScript = true } = {}) {
  if (inFirefox) return LaunchFirefox({ autoplay, javaScript });
  if (!sandbox) WithoutSandbox('it cannot start as root');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'numirax-chromium-'));
  // puppeteer adds --headless itself.
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--mute-audio', `--user-data-dir=${profile}`];
  if (autoplay) args.push('--autoplay-policy=no-user-gesture-required');
  const start = () => puppeteer.launch({ executablePath: FindChromium(), headless: 'shell',
                                         args: sandbox ? args : [...args, '--no-sandbox'] });
  let browser;
  try {
    try {
      browser = await start();
    } catch (error) {
      if (!sandbox || !/No usable sandbox/.test(error.message)) throw error;
      WithoutSandbox('this machine has no usable sandbox (a container or chroot without user namespaces)');
      browser = await start();
    }
  } catch (error) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); fs.rmSync(profile, { recursive: true, force: true }); };
  return browser;
}

// A page of the game, loaded and started, with the errors it reports collected; `prepare`
// runs on the new page before it loads.
export async function OpenGame(browser, url, { prepare } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await prepare?.(page);
  await page.goto(url);
  await Loaded(page);
  return page;
}

// Until the page's program is loaded: its module is set up and has left the loading state.
// From then on `Module.page.waiting` says what the program waits for: 'key' (a sleep that a key
// ends), 'time', 'visible' (the page to be shown again), or null while it runs; and
// `Module.page.draws` counts what it draws.
export async function Loaded(page, timeout = 20000) {
  await page.waitForFunction(() => typeof Module === 'object' && Module.page && Module.page.state !== 'loading',
                             { timeout, polling: 25 });
  await page.evaluate(() => {
    const watched = Module.page, { sleep, awaitVisible, draw } = watched;
    watched.waiting = null;
    watched.draws = 0;
    const Waiting = (what, promise) => {
      watched.waiting = what;
      return promise.finally(() => { watched.waiting = null; });
    };
    watched.sleep = (ms, untilKey) => Waiting(untilKey ? 'key' : 'time', sleep.call(watched, ms, untilKey));
    watched.awaitVisible = () => Waiting('visible', awaitVisible.call(watched));
    // What each draw left on a WebGL2 canvas, copied at once: it keeps its pixels only until
    // the browser shows them.
    const shot = document.createElement('canvas');
    watched.shot = shot;
    watched.draw = (...area) => {
      ++watched.draws;
      draw.apply(watched, area);
      if (!watched.gpu?.()) return;
      const canvas = document.getElementById('screen');
      shot.width = canvas.width;
      shot.height = canvas.height;
      shot.getContext('2d').drawImage(canvas, 0, 0);
    };
  });
}

// Until the program waits for what `what` names (see Loaded).
export const Awaiting = (page, what, timeout = 10000) =>
  page.waitForFunction((what) => Module.page.waiting === what, { timeout, polling: 10 }, what);

export const Screen = (page) => page.evaluate(() => Module.page.screenText());
export const Rows = async (page) => (await Screen(page)).split('\n');

// Waits until the screen as text satisfies `test` (a string it holds, or a function of the
// rows), and returns the rows.
export async function WaitFor(page, test, what = String(test), timeout = 20000) {
  const check = typeof test === 'function' ? test : (rows) => rows.join('\n').includes(test);
  const end = Date.now() + timeout;
  let rows = [];
  while (Date.now() < end) {
    rows = await Rows(page);
    const found = check(rows);
    if (found) return found === true ? rows : found;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  throw new Error(`timed out waiting for ${what}; the screen:\n${rows.join('\n')}`);
}

// The page queues the keys in the order they come; the program takes them at its own pace.
export async function Press(page, ...keys) {
  // WebDriver BiDi names no 'Space'.
  for (const key of keys) await page.keyboard.press(inFirefox && key === 'Space' ? ' ' : key);
}

export async function Type(page, text) {
  for (const character of text) await Press(page, character);
}

// A character as a keyboard of another layout types it: puppeteer's keyboard.type sends no
// key event for characters outside its US layout, so this goes through CDP.
export async function TypeForeign(page, key, code) {
  if (inFirefox) return page.keyboard.press(key);  // WebDriver types any character
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, text: key, unmodifiedText: key });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code });
  await cdp.detach();
}

// The hints as the player reads them, by the side of the secret they point to; shared with
// the other surfaces' tests.
export const hints = JSON.parse(fs.readFileSync(path.resolve(here, '../support/hints.json'), 'utf8'));
export const SideOf = (row) => ['below', 'above'].find((side) => hints[side].some((hint) => row.includes(hint)));

// The player of tests/support/halving.py: guesses 1 to 1000 by halving; `guess(number)` types one
// guess and returns 'below', 'above' or 'right'. Returns the last outcome.
export async function WinByHalving(guess, tries = 10) {
  let low = 1, high = 1000, outcome;
  for (let turn = 0; turn < tries && outcome !== 'right'; ++turn) {
    const middle = Math.floor((low + high) / 2);
    outcome = await guess(middle);
    if (outcome === 'below') low = middle + 1;
    else high = middle - 1;
  }
  return outcome;
}

// The canvas's own pixels against its box on the screen, in device pixels: "816x612 in 816x612".
export const CanvasSize = (page) => page.$eval('#screen', (canvas) => {
  const box = canvas.getBoundingClientRect(), ratio = devicePixelRatio;
  return `${canvas.width}x${canvas.height} in ${Math.round(box.width * ratio)}x${Math.round(box.height * ratio)}`;
});

export async function PassTitle(page) {
  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  await Press(page, 'Space');
  await WaitFor(page, 'Quitter');
}

// From the title to the name prompt of a new game.
export async function ToNamePrompt(page) {
  await PassTitle(page);
  await Press(page, 'Enter');
  await WaitFor(page, 'quel est ton nom');
}

// The frame on the canvas and the canvas's pixels, taken together, and the native renderer's
// picture of that frame at the canvas's size. Returns a description of the first differing pixel, or null.
const framePicture = process.env.NUMIRAX_FRAME_PICTURE || path.resolve(here, '../../build/tests/web/web_frame_picture');

export async function CanvasAgainstNative(page) {
  const taken = await page.evaluate(() => {
    const Base64 = (bytes) => {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    const dump = Module.page.frameDump();  // draws what is due first
    // A 2D canvas as it is; a WebGL2 one as the last draw left it (see Loaded).
    const canvas = Module.page.gpu?.() ? Module.page.shot : document.getElementById('screen');
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    return { dump: Base64(dump), width: canvas.width, height: canvas.height, pixels: Base64(image.data) };
  });
  // The native picture scaled to the canvas's size, as the window scales it.
  const native = spawnSync(framePicture, [String(taken.width), String(taken.height)],
                           { input: Buffer.from(taken.dump, 'base64'), maxBuffer: 1 << 26 });
  if (native.error || native.status !== 0) throw new Error(`${framePicture}: ${native.error ?? native.stderr}`);
  const width = native.stdout.readUInt32LE(0), height = native.stdout.readUInt32LE(4);
  if (width !== taken.width || height !== taken.height)
    return `the canvas is ${taken.width} x ${taken.height}, the native picture ${width} x ${height}`;
  const expected = native.stdout.subarray(8), got = Buffer.from(taken.pixels, 'base64');
  let differing = 0, first = null;
  for (let i = 0; i < expected.length; i += 4) {
    if (expected.readUInt32BE(i) === got.readUInt32BE(i)) continue;
    if (differing++ === 0) first = { x: (i / 4) % width, y: Math.floor(i / 4 / width), canvas: got.readUInt32BE(i).toString(16), native: expected.readUInt32BE(i).toString(16) };
  }
  return differing ? `${differing} pixels differ; the first at (${first.x}, ${first.y}): canvas ${first.canvas}, native ${first.native}` : null;
}

// What the page's audio context actually played: everything that reaches its destination goes
// through a recorder as well, which keeps each sounding render quantum by its audio frame in
// `played.quanta`. `played.since` is the first frame recorded: what sounded before it is unknown.
export async function TapAudio(page) {
  await page.evaluateOnNewDocument(() => {
    const Real = window.AudioContext;
    if (typeof Real !== 'function') return;
    const recorder = `registerProcessor('recorder', class extends AudioWorkletProcessor {
      process(inputs) {
        const channel = inputs[0][0];
        if (!this.started) { this.started = true; this.port.postMessage({ since: currentFrame }); }
        if (channel && channel.some((sample) => sample !== 0)) this.port.postMessage({ frame: currentFrame, samples: channel.slice() });
        return true;
      }
    });`;
    const module = URL.createObjectURL(new Blob([recorder], { type: 'text/javascript' }));
    window.played = { since: null, quanta: [] };
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        this.tap = this.createGain();
        this.tap.connect(super.destination);
        this.audioWorklet.addModule(module).then(() => {
          const node = new AudioWorkletNode(this, 'recorder');
          node.port.onmessage = ({ data }) => {
            if ('since' in data) played.since = data.since; else played.quanta.push(data);
          };
          this.tap.connect(node);
          node.connect(super.destination);  // pulled by the destination; its output is silence
        });
      }
      get destination() { return this.tap; }
    };
  });
}

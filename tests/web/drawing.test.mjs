// How the page draws: with WebGL2 where the browser has it, the picture the program's own sharp
// scaler gives (compared pixel by pixel with the native renderer's); the 2D canvas where WebGL2
// is missing or its context is lost mid-game; a new pixel density drawn at once; an animated
// screen drawn about 15 times a second, each frame one upload after one sleep.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { CanvasAgainstNative, CanvasSize, inFirefox, Launch, OpenGame, Press, PassTitle, Serve, SideOf, ToNamePrompt,
         Type, WaitFor } from './harness.mjs';

let server, browser;
before(async () => { server = await Serve(); browser = await Launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// WebGL2 is made once the first frame is up: whether the page draws with it a moment later.
const OnGpu = (page) => page.waitForFunction(() => Module.page.gpu(), { timeout: 2000, polling: 50 }).then(() => true, () => false);

// The page draws in 2D where WebGL2 runs on the CPU (as headless browsers run it); with the
// renderer's name unknown, it takes it as a GPU, so the shader is what draws.
const AsAGpu = (page) => page.evaluateOnNewDocument(() => {
  const context = window.WebGL2RenderingContext?.prototype;
  if (!context) return;
  const getExtension = context.getExtension;
  context.getExtension = function (name) { return name === 'WEBGL_debug_renderer_info' ? null : getExtension.call(this, name); };
});

// The page's size in CSS pixels, at `ratio` device pixels each; the canvas then has `expected`.
async function Resize(page, width, height, ratio, expected) {
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
  const Size = () => page.$eval('#screen', (canvas) => `${canvas.width}x${canvas.height}`);
  const end = Date.now() + 5000;
  while ((await Size()) !== expected) {
    if (Date.now() > end) assert.fail(`the canvas is ${await Size()} at ${width} x ${height} (x ${ratio}), not ${expected}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// The picture's own size, and around the scales of real screens: a 1024 x 768 laptop is 1.6
// for the 640 x 480 picture, a phone about 1.83; 2.5 and a whole 2 beyond.
const views = [[640, 480], [1024, 768], [1168, 876], [1280, 960], [1600, 1200]];

async function SameAsTheScaler(page, what) {
  for (const [width, height] of views) {
    await Resize(page, width, height, 1, `${width}x${height}`);
    assert.equal(await CanvasAgainstNative(page), null, `${what} at ${width} x ${height}`);
  }
}

test('with WebGL2 the shader draws the picture of the program\'s scaler, at every scale', async (t) => {
  const page = await OpenGame(browser, server.url, { prepare: AsAGpu });
  if (inFirefox && !(await OnGpu(page))) {
    t.skip('this Firefox has no WebGL2 here');
    await page.close();
    return;
  }
  assert.equal(await OnGpu(page), true, 'drawn with WebGL2');
  await ToNamePrompt(page);
  await SameAsTheScaler(page, 'the name prompt, 640 x 480');
  // Each frame is one upload of its changed rows (its palette goes along, whole).
  await page.evaluate(() => {
    const context = WebGL2RenderingContext.prototype, upload = context.texSubImage2D;
    window.uploads = 0;
    context.texSubImage2D = function (...args) { ++window.uploads; return upload.apply(this, args); };
    window.drawsBefore = Module.page.draws;
  });
  await Type(page, 'Zoe');
  await WaitFor(page, 'quel est ton nom  Zoe');
  assert.equal(await page.evaluate(() => window.uploads), await page.evaluate(() => Module.page.draws - window.drawsBefore));
  await Press(page, 'Escape');  // back to the empty line: the rows change again
  await WaitFor(page, (rows) => rows.some((row) => row.trimEnd().endsWith('quel est ton nom')), 'the name wiped');
  assert.equal(await CanvasAgainstNative(page), null, 'the line changed again');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('without WebGL2 the 2D canvas draws the same picture', async () => {
  const page = await OpenGame(browser, server.url, {
    prepare: (p) => p.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    }),
  });
  assert.equal(await OnGpu(page), false);
  await PassTitle(page);
  await Resize(page, 1024, 768, 1, '1024x768');
  assert.equal(await CanvasAgainstNative(page), null, 'the menu, in the text mode');
  await Press(page, 'Enter');
  await WaitFor(page, 'quel est ton nom');
  await SameAsTheScaler(page, 'the name prompt, 640 x 480');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a WebGL2 context lost in the middle of a game: the game goes on, drawn in 2D', async (t) => {
  const page = await OpenGame(browser, server.url, { prepare: AsAGpu });
  if (!(await OnGpu(page))) {
    t.skip('no WebGL2 here');
    await page.close();
    return;
  }
  await ToNamePrompt(page);
  await Type(page, 'Zoe');
  await Press(page, 'Enter');
  await WaitFor(page, (rows) => rows[13].trimEnd().endsWith('?'), 'the guess prompt');
  await Type(page, '500');
  await page.evaluate(() => document.getElementById('screen').getContext('webgl2').getExtension('WEBGL_lose_context').loseContext());
  await page.waitForFunction(() => !Module.page.gpu(), { timeout: 5000, polling: 50 });
  // A canvas of the same name and size in its place, with the focus.
  assert.deepEqual(await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return [canvas.getAttribute('aria-label'), document.activeElement === canvas, canvas.style.width];
  }), ['Jeu NUMIRAX', true, '1024px']);
  assert.equal(await CanvasAgainstNative(page), null, 'the guess typed, drawn again in 2D');
  // A paste on it is still the game's (with nothing to type here).
  assert.equal(await page.evaluate(() => {
    const event = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', { value: { getData: () => '' } });
    document.getElementById('screen').dispatchEvent(event);
    return event.defaultPrevented;
  }), true, 'the paste taken by the game');
  await Press(page, 'Enter');
  const hint = await WaitFor(page, (rows) => SideOf(rows[16]) || rows.join('\n').includes('Bravo'), 'the hint');
  assert.ok(hint);
  assert.equal(await CanvasAgainstNative(page), null, 'the hint');
  // The layout still reaches the new canvas.
  await Resize(page, 800, 600, 1, '800x600');
  assert.equal(await CanvasSize(page), '800x600 in 800x600');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A window moved to a monitor of another density, or a browser zoom, keeps the CSS size.
test('a new pixel density at the same size is drawn at it', async () => {
  const page = await OpenGame(browser, server.url);
  await ToNamePrompt(page);
  await Resize(page, 800, 600, 1, '800x600');
  await Resize(page, 800, 600, 2, '1600x1200');
  assert.equal(await CanvasSize(page), '1600x1200 in 1600x1200');
  assert.equal(await CanvasAgainstNative(page), null, 'the name prompt at twice the density');
  await Resize(page, 800, 600, 1.5, '1200x900');
  assert.equal(await CanvasAgainstNative(page), null, 'at one and a half');
  await page.close();
});

// The rules screen draws new numbers on every pass; the page shows about 15 frames of them a
// second, as the terminal and the window do (not 60), and each frame crosses to the canvas in
// one upload of what changed.
test('an animated screen is drawn about 15 times a second, each frame in one upload after one sleep', async () => {
  const page = await OpenGame(browser, server.url);
  await PassTitle(page);
  await Press(page, 'ArrowDown', 'Enter');
  await WaitFor(page, 'Computing process');
  const counted = await page.evaluate(() => new Promise((resolve) => {
    const counts = { uploads: 0, sleeps: 0 };
    // Each sleep unwinds and rewinds the program's stack: between two frames, one is enough.
    const sleep = Module.page.sleep;
    Module.page.sleep = (...args) => { ++counts.sleeps; return sleep(...args); };
    const Count = (prototype, name) => {
      if (!prototype) return;
      const real = prototype[name];
      prototype[name] = function (...args) { ++counts.uploads; return real.apply(this, args); };
    };
    // The picture's rows on the GPU (its palette goes with them, by texImage2D), or the
    // scaled area on the 2D canvas.
    Count(window.WebGL2RenderingContext?.prototype, 'texSubImage2D');
    Count(CanvasRenderingContext2D.prototype, 'putImageData');
    const draws = Module.page.draws, start = performance.now();
    setTimeout(() => resolve({ ...counts, draws: Module.page.draws - draws, seconds: (performance.now() - start) / 1000 }), 2000);
  }));
  const perSecond = counted.draws / counted.seconds;
  assert.ok(perSecond >= 3 && perSecond <= 30, `${perSecond.toFixed(1)} frames a second`);
  assert.equal(counted.uploads, counted.draws, 'one upload a frame');
  // Give or take the ends of the count.
  assert.ok(counted.sleeps <= counted.draws + 3, `${counted.sleeps} sleeps for ${counted.draws} frames`);
  await page.close();
});

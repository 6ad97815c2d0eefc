// The page around the game: a hidden page stops the game until it is shown again, a browser
// that lets no page sound before a key starts the game on the first key, and the end.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { Awaiting, Launch, Loaded, OpenGame, PassTitle, Press, Rows, ToNamePrompt, Screen, Serve, WaitFor } from './harness.mjs';

let server;
before(async () => { server = await Serve(); });
after(async () => { await server?.close(); });

// The browser itself hides a page only when it is put away; this says so as it would.
const SetHidden = (page, hidden) => page.evaluate((hidden) => {
  if (hidden) {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
  } else {
    delete document.hidden;
    delete document.visibilityState;
  }
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

test('a hidden page stops the game, which goes on when the page is shown', async () => {
  const browser = await Launch();
  try {
    const page = await OpenGame(browser, server.url);
    await PassTitle(page);
    await Press(page, 'ArrowDown', 'Enter');
    await WaitFor(page, 'Computing process');  // the rules: numbers drawn anew on every pass
    await SetHidden(page, true);
    await Awaiting(page, 'visible');
    const hidden = await page.evaluate(() => ({ screen: Module.page.screenText(), draws: Module.page.draws }));
    await Press(page, 'Escape');  // a key typed meanwhile waits
    assert.deepEqual(await page.evaluate(() => ({ screen: Module.page.screenText(), draws: Module.page.draws })), hidden,
                     'the game went on while hidden');
    assert.equal(await page.evaluate(() => Module.page.waiting), 'visible', 'the key woke the hidden game');
    await SetHidden(page, false);
    await WaitFor(page, 'Quitter', 'the menu after the key typed while hidden');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

// The cursor at the name prompt blinks at the VGA's rate, 114 ms on and 114 off: the canvas is
// drawn again at each turn though nothing else changes.
test('the page wakes to draw the blinking cursor while the game waits for a key', async () => {
  const browser = await Launch();
  try {
    const page = await OpenGame(browser, server.url);
    await ToNamePrompt(page);
    // Every draw on the canvas goes through the page's draw().
    await page.evaluate(() => {
      const draw = Module.page.draw;
      window.draws = 0;
      Module.page.draw = function (...area) { ++window.draws; return draw.apply(this, area); };
    });
    await page.waitForFunction(() => window.draws >= 4, { timeout: 5000 });
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

// Chromium headless does not always hold to its autoplay policy; this context does: it stays
// suspended until first resumed during a key or a click. (The page's activation alone will not do:
// a navigation the test drives may count as one.)
function HoldAudioUntilAKey() {
  const Real = window.AudioContext;
  const gestures = new Set(['keydown', 'keyup', 'pointerdown', 'pointerup', 'click']);
  window.AudioContext = class extends Real {
    constructor(...options) { super(...options); this.allowed = false; super.suspend(); }
    get state() { return this.allowed ? super.state : 'suspended'; }
    resume() {
      if (!this.allowed && !(window.event?.isTrusted && gestures.has(window.event.type))) return new Promise(() => {});
      this.allowed = true;
      return super.resume();
    }
  };
}

test('without leave to sound, the first key starts the game and its sound', async () => {
  const browser = await Launch({ autoplay: false });
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(HoldAudioUntilAKey);
    await page.goto(server.url);
    await Loaded(page);
    // The run is held at its first wait while the page asks for sound, then until the key.
    await page.waitForFunction(() => Module.page.state !== 'running', { timeout: 5000 });
    assert.equal(await page.evaluate(() => `${Module.page.state}, sound ${Module.page.audioState}`), 'gate, sound suspended');
    assert.match(await page.$eval('#message', (element) => element.innerText), /Appuyez sur une touche/);
    // Held at its first wait until the key: nothing drawn past its first frame (a blank screen).
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepEqual(await page.evaluate(() => [Module.page.hidden(), Module.page.draws]), [true, 0], 'the game went on before the key');
    await Press(page, 'Space');
    await WaitFor(page, 'Appuyez sur une touche pour commencer');
    await page.waitForFunction(() => Module.page.heard.length > 0, { timeout: 5000 });
    assert.equal(await page.$eval('#message', (element) => element.hidden), true);
  } finally {
    await browser.close();
  }
});

test('the page keeps from the browser only the keys the game takes', async () => {
  const browser = await Launch();
  try {
    const page = await OpenGame(browser, server.url);
    await PassTitle(page);
    // Listening after the page's own handler: what it left to the browser.
    await page.evaluate(() => {
      window.keptFromBrowser = [];
      window.addEventListener('keydown', (event) => window.keptFromBrowser.push(`${event.key} ${event.defaultPrevented}`));
    });
    await Press(page, 'ArrowDown', 'Shift');
    await page.keyboard.down('Control');
    await page.keyboard.down('Shift');
    await Press(page, 'KeyI');
    await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
    assert.deepEqual(await page.evaluate(() => window.keptFromBrowser),
                     ['ArrowDown true', 'Shift false', 'Control false', 'Shift false', 'I false']);
  } finally {
    await browser.close();
  }
});

test('after Ctrl+C at a prompt the program ends, and the button starts a new run', async () => {
  const browser = await Launch();
  try {
    const page = await OpenGame(browser, server.url);
    await ToNamePrompt(page);
    await page.keyboard.down('Control');
    await Press(page, 'KeyC');
    await page.keyboard.up('Control');
    await WaitFor(page, '*Rupture*');
    await WaitFor(page, 'Appuyez sur une touche pour retourner au système');
    // Keys typed during the pause after the prompt are discarded; then one key ends the run.
    await Awaiting(page, 'key');
    await Press(page, 'Space');
    await page.waitForFunction(() => Module.page.state === 'ended', { timeout: 5000 });
    await page.click('#again');
    await WaitFor(page, 'Appuyez sur une touche pour commencer', 'the title of a new run');
    assert.equal(await page.$eval('#message', (element) => element.hidden), true);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

// Quitter straight from the menu ends with the farewell still on the screen: the end's box leaves
// its last line in sight.
test('at the end the box leaves the last line of the farewell in sight', async () => {
  const browser = await Launch();
  try {
    const page = await OpenGame(browser, server.url);
    await PassTitle(page);
    await Press(page, 'ArrowUp', 'Enter');
    await WaitFor(page, 'M  E  R  C  I');
    await Press(page, 'Enter');
    await page.waitForFunction(() => Module.page.state === 'ended');
    const rows = await Rows(page);
    const last = rows.findLastIndex((row) => row.trim());
    assert.match(rows[last], /Tapez Entrée pour retourner sous WINDOWS/);
    const [screen, box] = await page.$$eval('#screen, #message', (elements) => elements.map((element) => {
      const r = element.getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, height: r.height };
    }));
    const line = { top: screen.top + screen.height * last / rows.length, bottom: screen.top + screen.height * (last + 1) / rows.length };
    assert.ok(box.bottom <= line.top || box.top >= line.bottom,
              `the box (${box.top}..${box.bottom}) over the line (${line.top}..${line.bottom})`);
  } finally {
    await browser.close();
  }
});

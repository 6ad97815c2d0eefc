// A phone: a 390 x 844 touch screen, no physical keyboard. Touches and inserted text only (no
// key event reaches the page), from the title to a win and back to the menu; the on-screen
// keys stand beside the screen, never over it, and the screen keeps its shape and its pixels.
// A tap on the screen is Space wherever the game takes a key, and nothing in a typed line.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { CanvasAgainstNative, CanvasSize, inFirefox, Launch, OpenGame, Press, Screen, Serve, SideOf, ToNamePrompt, Type, WaitFor,
         WinByHalving } from './harness.mjs';

let server, browser;
before(async () => { server = await Serve(); browser = await Launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Where the screen and the keys are, and whether the page could scroll.
const Placing = (page) => page.evaluate(() => {
  const box = (element) => { const r = element.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
  const root = document.scrollingElement;
  return { screen: box(document.getElementById('screen')), keys: box(document.getElementById('keys')),
           scrolls: root.scrollHeight > innerHeight || root.scrollWidth > innerWidth };
});

async function Tap(page, name) {
  const [button] = await page.$$(`xpath/.//button[normalize-space(.)="${name}"]`);
  assert.ok(button, `a button named ${name}`);
  await button.tap();
}

// Text as the phone's keyboard inserts it: no key events.
async function Insert(page, text) {
  for (const character of text) await page.keyboard.sendCharacter(character);
}

// Firefox's WebDriver BiDi here dispatches no touch on a desktop window.
test('a phone plays a whole game with touches and its own keyboard', { skip: inFirefox && 'needs a touch screen (Chromium)' }, async () => {
  const page = await OpenGame(browser, server.url, {
    prepare: async (page) => {
      await page.setViewport(phone);
      await page.evaluateOnNewDocument(() => {
        window.keyEvents = 0;
        for (const type of ['keydown', 'keyup', 'keypress']) addEventListener(type, () => ++window.keyEvents, true);
      });
    },
  });
  await WaitFor(page, 'Appuyez sur une touche pour commencer');

  // Upright: the keys under the screen, the screen 4:3 and as wide as the phone, at its own
  // device pixels, the same picture the window would show at that size.
  let placing = await Placing(page);
  assert.ok(placing.keys.top >= placing.screen.bottom, `keys under the screen: ${JSON.stringify(placing)}`);
  assert.equal(placing.scrolls, false);
  assert.equal(await CanvasSize(page), '1170x877 in 1170x877');
  assert.equal(await CanvasAgainstNative(page), null, 'the title on the phone');
  const names = await page.$$eval('#keys button', (buttons) => buttons.map((button) => button.textContent));
  assert.deepEqual(names, ['Haut', 'Bas', 'Gauche', 'Droite', 'Entrée', 'Échap', 'Effacer', 'Clavier']);

  // A tap on the title is the key it asks for; Entrée on Jouer starts a game.
  await page.touchscreen.tap((placing.screen.left + placing.screen.right) / 2, (placing.screen.top + placing.screen.bottom) / 2);
  await WaitFor(page, 'Quitter');
  await Tap(page, 'Entrée');
  await WaitFor(page, 'quel est ton nom');
  assert.equal(await page.$eval('#typing', (input) => input.inputMode), 'text');
  await Tap(page, 'Clavier');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
  // The line editor's keys: back two, one letter over the a, on to the end; é, and x taken back.
  await Insert(page, 'Ran');
  await Tap(page, 'Gauche');
  await Tap(page, 'Gauche');
  await Insert(page, 'e');
  await Tap(page, 'Droite');
  // A word still being composed by the phone's keyboard is typed before the next key.
  const cdp = await page.createCDPSession();
  await cdp.send('Input.imeSetComposition', { text: 'éx', selectionStart: 2, selectionEnd: 2 });
  await cdp.detach();
  await Tap(page, 'Effacer');
  await WaitFor(page, (rows) => rows.some((row) => row.trimEnd().endsWith('quel est ton nom  René')), 'the name typed on the phone');
  await Tap(page, 'Entrée');
  await WaitFor(page, 'A toi de jouer, René');

  const outcome = await WinByHalving(async (number) => {
    await WaitFor(page, (rows) => rows[13].trimEnd().endsWith('?'), 'the guess prompt');
    assert.equal(await page.$eval('#typing', (input) => input.inputMode), 'numeric', 'a number is read');
    await Insert(page, String(number));
    await Tap(page, 'Entrée');
    const side = await WaitFor(page, (rows) => SideOf(rows[16]) || (rows.join('\n').includes('Bravo tu as gagné') && 'right'), 'a hint');
    if (side !== 'right') await WaitFor(page, (rows) => !rows[16].trim(), 'the hint blanked');
    return side;
  });
  assert.equal(outcome, 'right');
  await WaitFor(page, 'Voulez vous rejouer(o/n)', 'the replay prompt', 30000);
  await Insert(page, 'n');
  await WaitFor(page, 'Quitter', 'the menu again');
  const Marked = (rows) => { const row = rows.find((line) => line.includes('<')); return row && row.split('<')[0].trim(); };
  await WaitFor(page, (rows) => Marked(rows) === 'Jouer', 'the marker on Jouer');
  await Tap(page, 'Bas');
  await WaitFor(page, (rows) => Marked(rows) === 'Régles', 'the marker down on the rules');
  await Tap(page, 'Haut');
  await WaitFor(page, (rows) => Marked(rows) === 'Jouer', 'the marker back up');
  await Tap(page, 'Bas');
  await Tap(page, 'Entrée');
  await WaitFor(page, 'Les règles sont simples');
  await Tap(page, 'Échap');
  await WaitFor(page, 'Quitter', 'the menu from the rules');

  // Turned on its side: the keys beside the screen, which fills the height.
  await page.setViewport({ ...phone, width: 844, height: 390 });
  await page.waitForFunction(() => innerWidth === 844 && document.getElementById('screen').width === 1560);
  placing = await Placing(page);
  assert.ok(placing.keys.left >= placing.screen.right, `keys beside the screen: ${JSON.stringify(placing)}`);
  assert.equal(placing.scrolls, false);
  assert.equal(await CanvasSize(page), '1560x1170 in 1560x1170');
  assert.equal(await CanvasAgainstNative(page), null, 'the menu on the phone on its side');

  assert.equal(await page.evaluate(() => window.keyEvents), 0, 'no key event');
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).userSelect), 'none');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A desktop shows no on-screen keys (the game test checks it): its screen fills the page from
// the start. A touch brings the keys, beside a screen that makes room for them.
test('on a desktop the on-screen keys come with a touch', { skip: inFirefox && 'needs a touch screen (Chromium)' }, async () => {
  const page = await OpenGame(browser, server.url);
  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  await Press(page, 'Space');
  await WaitFor(page, 'Quitter');
  assert.equal(await page.$eval('#keys', (keys) => keys.hidden), true);
  assert.equal(await CanvasSize(page), '1024x768 in 1024x768');
  await page.touchscreen.tap(512, 384);
  await page.waitForFunction(() => !document.getElementById('keys').hidden);
  // The page is wider than tall: the keys beside the screen.
  const placing = await Placing(page);
  assert.ok(placing.keys.left >= placing.screen.right, `keys beside the screen: ${JSON.stringify(placing)}`);
  assert.equal(placing.scrolls, false);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('keys typed on a keyboard while the phone\'s text input has the focus act once each', async () => {
  const page = await OpenGame(browser, server.url);
  await ToNamePrompt(page);
  await page.evaluate(() => { for (const id of ['side', 'keys']) document.getElementById(id).hidden = false; });
  await page.click('#keyboard');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
  await Type(page, 'Abc');
  await Press(page, 'Backspace');
  await WaitFor(page, (rows) => rows.some((row) => row.trimEnd().endsWith('quel est ton nom  Ab')), 'each key once');
  // Ctrl+C is a key, not text: the break.
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await WaitFor(page, '*Rupture*');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A tap on the screen stands for Space wherever the game takes a key, but a line being typed
// would take it as a blank: there it is nothing. Chromium taps with a touch, Firefox with the
// mouse (its WebDriver BiDi dispatches no touch here); the page hears both as a pointer.
test('a tap on the screen is Space, except while a name or a guess is typed', async () => {
  const page = await OpenGame(browser, server.url, {
    prepare: (page) => inFirefox || page.setViewport({ width: 1024, height: 768, hasTouch: true }),
  });
  // Every key that reaches the game, by its code. The export puts its real self in place at
  // its first call: that goes behind the recorder.
  await page.evaluate(() => {
    window.sent = [];
    const run = Module.page.run;
    let Key = run._numirax_key;
    const Recorded = (code, ...rest) => { sent.push(run.UTF8ToString(code)); return Key(code, ...rest); };
    Object.defineProperty(run, '_numirax_key', { get: () => Recorded, set: (real) => { Key = real; } });
  });
  // The Spaces sent since the last look.
  const Spaces = () => page.evaluate(() => sent.splice(0).filter((code) => code === 'Space').length);
  const TapScreen = async () => {
    const box = await page.$eval('#screen', (canvas) => { const r = canvas.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });
    await (inFirefox ? page.mouse.click(box.x, box.y) : page.touchscreen.tap(box.x, box.y));
  };
  // What the page has read of the screen, as the twin holds it: a line typed there has told
  // the page a line is read.
  const Read = (text) => page.waitForFunction((text) => document.getElementById('mirror').textContent.includes(text), {}, text);

  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  await TapScreen();
  await WaitFor(page, 'Quitter');
  assert.equal(await Spaces(), 1, 'the tap that passes the title');
  await TapScreen();
  await Press(page, 'Enter');
  await WaitFor(page, 'quel est ton nom');
  assert.equal(await Spaces(), 1, 'a tap in the menu, which takes no Space');

  await Type(page, 'a');
  await Read('quel est ton nom  a');
  await TapScreen();
  await Type(page, 'b');
  const named = await WaitFor(page, (rows) => rows[0].trimEnd().endsWith('b') && rows[0].trimEnd(), 'the name typed');
  assert.equal(named, 'quel est ton nom  ab', 'the tap typed nothing in the name');
  assert.equal(await Spaces(), 0, 'no Space while the name is typed');
  await Press(page, 'Enter');

  await WaitFor(page, (rows) => rows[13].trimEnd().endsWith('?'), 'the guess prompt');
  await Type(page, '5');
  await page.waitForFunction(() => document.getElementById('mirror-rows').children[13]?.textContent.endsWith('5'));
  await TapScreen();
  await Type(page, '00');
  const guessed = await WaitFor(page, (rows) => rows[13].trimEnd().endsWith('00') && rows[13].trimEnd(), 'the guess typed');
  assert.ok(guessed.endsWith('? 500'), `the tap typed nothing in the guess: ${JSON.stringify(guessed)}`);
  assert.equal(await Spaces(), 0, 'no Space while the guess is typed');

  // Out of the game to the farewell, where a tap is a key again, and not the Enter that ends it.
  await Press(page, 'Enter', 'Escape');
  await WaitFor(page, 'Voulez vous continuer(o/n)');
  await Press(page, 'n');
  await WaitFor(page, 'Quitter');
  await Press(page, 'ArrowUp', 'Enter');
  await WaitFor(page, 'M  E  R  C  I');
  await Spaces();
  await TapScreen();
  await page.waitForFunction(() => sent.length > 0);
  assert.equal(await Spaces(), 1, 'the tap at the farewell');
  assert.ok((await Screen(page)).includes('M  E  R  C  I'), 'the farewell stays');
  await Press(page, 'Enter');
  await page.waitForFunction(() => Module.page.state === 'ended');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// When the page cannot run it says why, in French, in one line: without JavaScript, opened from
// the disk, a file that does not arrive or arrives damaged, the program stopping as it starts.
// Then it shows no button that would do nothing (the on-screen keys, the way out of the game).
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { Launch, inFirefox, pageDir, Serve } from './harness.mjs';

let server, browser;
before(async () => { server = await Serve(); browser = await Launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const Message = (page) => page.$eval('#message', (element) => element.innerText.trim());
const failed = 'Le jeu n\u2019a pas pu se charger : ';
// The buttons a player could see or reach.
const Buttons = (page) => page.$eval('body', (body) => [...body.querySelectorAll('button')]
  .filter((button) => button.getClientRects().length).map((button) => button.textContent));
// A touch screen, where the on-screen keys would show (Chromium: Firefox's WebDriver BiDi emulates no touch).
const Touch = (page) => inFirefox || page.setViewport({ width: 800, height: 600, hasTouch: true });

const failures = [
  { what: 'the script missing', block: 'index.js', says: 'le fichier index.js n\u2019est pas arrivé.' },
  { what: 'the WebAssembly missing', block: 'index.wasm', says: 'le fichier index.wasm n\u2019est pas arrivé.' },
  { what: 'the WebAssembly damaged', damage: 'index.wasm', says: 'le fichier index.wasm est endommagé.' },
  // A canvas the browser will not draw on: the program stops at its first frame.
  { what: 'the program stopping as it starts', before: () => { HTMLCanvasElement.prototype.getContext = () => null; },
    says: 'le programme s\u2019est arrêté au démarrage.' },
];

for (const { what, block, damage, before: prepare, says } of failures) {
  test(`${what}: the page says so in French`, async () => {
    // A context of its own: no service worker of an earlier visit serves the files.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    try {
      await Touch(page);
      if (prepare) await page.evaluateOnNewDocument(prepare);
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        const name = new URL(request.url()).pathname.slice(1);
        if (name === block) request.abort();
        else if (name === damage) request.respond({ status: 200, contentType: 'application/wasm', body: 'not a program' });
        else request.continue();
      });
      await page.goto(server.url);
      await page.waitForFunction((text) => document.getElementById('message').innerText.includes(text), { timeout: 20000, polling: 25 }, says);
      assert.equal(await Message(page), failed + says);
      assert.equal(await page.evaluate(() => document.getElementById('message').hidden), false);
      assert.deepEqual(await Buttons(page), []);
    } finally {
      await context.close();
    }
  });
}

// Once the game runs, a program that stops says so in French too, with no word of the toolchain.
test('the program stopping after its first frame: the page says so in French', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await Touch(page);
    await page.goto(server.url);
    await page.waitForFunction(() => window.Module?.page?.firstFrameMs != null, { timeout: 20000, polling: 25 });
    // As a failed allocation or a broken invariant would: the runtime's own abort.
    await page.evaluate(() => { try { Module.page.run.abort('Assertion failed'); } catch { /* the abort also throws */ } });
    const says = 'Le programme s\u2019est arrêté sur une erreur interne. Rechargez la page pour recommencer.';
    await page.waitForFunction((text) => document.getElementById('message').innerText.includes(text), { timeout: 20000, polling: 25 }, says);
    assert.equal(await Message(page), says);
    assert.deepEqual(await Buttons(page), []);
  } finally {
    await context.close();
  }
});

test('opened from the disk, the page says to serve it, and the game does not start', async () => {
  const page = await browser.newPage();
  try {
    // Once the game's script and its WebAssembly have loaded or failed: the moments it could say
    // something else, or start.
    await page.goto(`file://${path.resolve(pageDir, 'index.html')}`, { waitUntil: 'networkidle0' });
    assert.match(await Message(page), /^Ce jeu ne s’ouvre pas depuis le disque : ouvrez-le par un serveur web \(make play-web/);
    assert.equal(await page.evaluate(() => Module.page.state), 'loading');
  } finally {
    await page.close();
  }
});

test('without JavaScript, the page says the game needs it', async () => {
  // Firefox turns JavaScript off for the whole browser; Chromium for a page.
  const quiet = inFirefox ? await Launch({ javaScript: false }) : browser;
  const page = await quiet.newPage();
  try {
    if (!inFirefox) await page.setJavaScriptEnabled(false);
    await Touch(page);
    await page.goto(server.url);
    assert.equal(await Message(page), 'Le jeu NUMIRAX a besoin de JavaScript : activez-le dans votre navigateur pour jouer.');
    assert.deepEqual(await Buttons(page), []);
  } finally {
    await page.close();
    if (quiet !== browser) await quiet.close();
  }
});

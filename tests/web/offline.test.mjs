// The page after one visit: its service worker keeps the page's files, so it plays with no
// network and can be installed; a new build fills a cache of its own, and a page open meanwhile
// keeps its own build until its player moves every page onto the new one. A file of the cache
// that is damaged, or a build deployed half-way, heals by itself.
// Going offline and the installability check are CDP's: those tests run in Chromium alone.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { Launch, Loaded, needsCdp, OpenGame, pageDir, PassTitle, Press, Serve } from './harness.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../host/web');
const KeptFiles = (site) => [...fs.readFileSync(path.join(site, 'sw.js'), 'utf8').match(/const files = \{(.*)\};/)[1]
  .matchAll(/'([^']+)':/g)].map((match) => match[1]);
const CacheName = (site) => fs.readFileSync(path.join(site, 'sw.js'), 'utf8').match(/const cacheName = '([^']+)'/)[1];

// The worker written again for the files of `site`, as the build writes it.
function Stamp(site) {
  const stamped = spawnSync('cmake', [`-DSITE=${site}`, `-DTEMPLATE=${source}/sw.js.in`, `-DFILES=${KeptFiles(site).join(';')}`,
                                      '-P', `${source}/StampWorker.cmake`], { encoding: 'utf8' });
  assert.equal(stamped.status, 0, stamped.stderr);
}

// A copy of the site that a test may change as a new build would (every file the worker keeps,
// and the worker), in a folder of the server: a page beside it is outside the worker's reach.
let root, site, server, url;
before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'numirax-site-'));
  site = path.join(root, 'site');
  fs.mkdirSync(site);
  for (const name of [...KeptFiles(pageDir), 'sw.js']) fs.copyFileSync(path.join(pageDir, name), path.join(site, name));
  fs.writeFileSync(path.join(root, 'index.html'), '<!doctype html><title>outside</title>');
  server = await Serve(root);
  url = `${server.url}site/`;
});
after(async () => {
  await server?.close();
  if (root) fs.rmSync(root, { recursive: true, force: true });
});

const Caches = (page) => page.evaluate(() => caches.keys());
// A new build of the site's copy: its page titled `title`, its script marked with `build`.
function Rebuild(title, build) {
  const html = path.join(site, 'index.html'), script = path.join(site, 'index.js');
  fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace(/<title>[^<]*<\/title>/, `<title>${title}</title>`));
  fs.writeFileSync(script, `${fs.readFileSync(script, 'utf8').replace(/\nwindow\.build = \d+;$/, '')}\nwindow.build = ${build};`);
  Stamp(site);
}
// The site's copy as the build made it, before each test that changes it.
function Restore() {
  for (const name of [...KeptFiles(pageDir), 'sw.js']) fs.copyFileSync(path.join(pageDir, name), path.join(site, name));
}
// What the server was asked for since `since`, but the worker (which the browser checks for a new build).
const AskedSince = (since) => [...new Set(server.requested.slice(since))].filter((name) => name !== '/site/sw.js').sort();
const Message = (page) => page.$eval('#message', (element) => element.hidden ? '' : element.innerText.trim());
// The browser asks for the worker again; once a new one has installed or failed, whether one waits.
const NewBuildWaits = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  await registration.update();
  while (registration.installing) await new Promise((resolve) => setTimeout(resolve, 25));
  return !!registration.waiting;
});
// The worker comes once the game first falls silent: in the menu.
async function Kept(page) {
  await PassTitle(page);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
}

async function Until(check, what, timeout = 20000) {
  for (const end = Date.now() + timeout; Date.now() < end; await new Promise((resolve) => setTimeout(resolve, 50)))
    if (await check()) return;
  throw new Error(`timed out waiting for ${what}`);
}

test('after one visit the page plays offline', { skip: needsCdp }, async () => {
  const browser = await Launch();
  try {
    const page = await OpenGame(browser, url);
    await Kept(page);
    assert.deepEqual(await Caches(page), [CacheName(site)]);
    const asked = server.requested.length;
    await page.setOfflineMode(true);
    await page.reload();
    await Loaded(page);
    await PassTitle(page);
    assert.deepEqual(server.requested.slice(asked), [], 'the page offline asked the server');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('a phone can add the page to its home screen: the browser finds nothing missing', { skip: needsCdp }, async () => {
  const browser = await Launch();
  try {
    const page = await OpenGame(browser, url);
    await Kept(page);
    const cdp = await page.createCDPSession();
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const manifest = JSON.parse((await cdp.send('Page.getAppManifest')).data);
    assert.deepEqual([manifest.lang, manifest.display, manifest.theme_color, manifest.icons.map((icon) => `${icon.sizes} ${icon.purpose}`)],
                     ['fr', 'fullscreen', '#000000', ['192x192 any', '512x512 any', '512x512 maskable']]);
  } finally {
    await browser.close();
  }
});

test('a new build gets a cache of its own, and an open page keeps its build', async () => {
  Restore();
  const built = CacheName(site);
  Stamp(site);
  assert.equal(CacheName(site), built, 'the same files named another cache');

  const browser = await Launch();
  try {
    let page = await OpenGame(browser, url);
    await Kept(page);
    Rebuild('NUMIRAX 2', 2);
    const rebuilt = CacheName(site);
    assert.notEqual(rebuilt, built);

    // The browser finds the new worker on the next visit; while a page of the old build is open,
    // the new one waits, and the old build serves all of the page's files.
    await page.reload();
    await Loaded(page);
    await Until(() => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting)), 'the new worker');
    assert.equal(await page.title(), 'NUMIRAX');
    assert.deepEqual((await Caches(page)).sort(), [built, rebuilt].sort());

    // Once no page of the old build is left, the new build takes over and the old cache goes.
    await page.close();
    page = await browser.newPage();
    await page.goto(server.url);
    await Until(async () => (await Caches(page)).join() === rebuilt, 'the old cache removed');
    await page.goto(url);
    assert.equal(await page.title(), 'NUMIRAX 2');
    await Loaded(page);
    await PassTitle(page);
  } finally {
    await browser.close();
  }
});

// Deployed half-way: the new build's page and worker are on the server, its WebAssembly cut short.
// The new build is not kept while a file of it is not whole: every visit plays the build before,
// and the new one comes by itself once the server has it all.
test('four visits after a build deployed half-way all play, the new build once it is whole', async () => {
  Restore();
  const browser = await Launch();
  const wasm = path.join(site, 'index.wasm'), whole = fs.readFileSync(wasm);
  try {
    let page = await OpenGame(browser, url);
    await Kept(page);
    Rebuild('NUMIRAX 2', 2);
    const rebuilt = CacheName(site);
    fs.writeFileSync(wasm, whole.subarray(0, whole.length >> 1));
    const Visit = async (title) => {
      await page.close();
      page = await OpenGame(browser, url);
      await PassTitle(page);
      assert.equal(`${await page.title()} ${await Message(page)}`.trim(), title);
      assert.deepEqual(page.errors, []);
    };
    await Visit('NUMIRAX');
    assert.equal(await NewBuildWaits(page), false, 'a build kept with its WebAssembly cut short');
    await Visit('NUMIRAX');
    // The rest of the build arrives.
    fs.writeFileSync(wasm, whole);
    await Visit('NUMIRAX');
    assert.equal(await NewBuildWaits(page), true, 'the whole new build');
    await page.close();
    page = await browser.newPage();
    await page.goto(server.url);
    await Until(async () => (await Caches(page)).join() === rebuilt, 'the new build taking over');
    await Visit('NUMIRAX 2');
  } finally {
    fs.writeFileSync(wasm, whole);
    await browser.close();
  }
});

// A kept file damaged in the cache: it alone is fetched again, and the page loads at once.
test('a file damaged in the cache is fetched again from the server', async () => {
  Restore();
  const browser = await Launch();
  try {
    const page = await OpenGame(browser, url);
    await Kept(page);
    await page.evaluate(async (name) => (await caches.open(name)).put('index.wasm', new Response('cut short',
      { headers: { 'Content-Type': 'application/wasm' } })), CacheName(site));
    const asked = server.requested.length;
    await page.reload();
    await Loaded(page);
    await PassTitle(page);
    assert.deepEqual(AskedSince(asked), ['/site/index.wasm']);
    const kept = await page.evaluate(async (name) => (await (await caches.open(name)).match('index.wasm')).arrayBuffer()
      .then((body) => body.byteLength), CacheName(site));
    assert.equal(kept, fs.statSync(path.join(site, 'index.wasm')).size);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

// A page from the cache that fails to load, whatever the reason (here the browser's WebAssembly,
// made to fail): the page clears that cache and loads once from the network; if that fails too,
// it says why, and loads no more.
test('a page that fails to load from the cache loads once from the network, then says why', async () => {
  Restore();
  const browser = await Launch();
  try {
    const page = await OpenGame(browser, url);
    await Kept(page);
    await page.evaluateOnNewDocument(() => {
      const loads = Number(sessionStorage.loads || 0) + 1;
      sessionStorage.loads = loads;
      if (loads === 1 || sessionStorage.failing) {
        WebAssembly.compile = WebAssembly.compileStreaming = WebAssembly.instantiate = WebAssembly.instantiateStreaming =
          () => Promise.reject(new WebAssembly.CompileError('damaged'));
      }
    });
    const Loads = () => page.evaluate(() => Number(sessionStorage.loads));

    // Once: the second load, from the network, plays; the cache is filled again.
    let asked = server.requested.length;
    await page.reload();
    await page.waitForFunction(() => Number(sessionStorage.loads) === 2, { timeout: 20000, polling: 25 });
    await Loaded(page);
    await PassTitle(page);
    const fromNetwork = AskedSince(asked);
    for (const name of ['/site/index.html', '/site/index.js', '/site/index.wasm']) assert.ok(fromNetwork.includes(name), name);
    assert.equal(await Loads(), 2);
    assert.deepEqual(await Caches(page), [CacheName(site)]);

    // Always: one load from the network, then the reason.
    await page.evaluate(() => { sessionStorage.loads = 0; sessionStorage.failing = 1; });
    await page.reload();
    await page.waitForFunction(() => document.getElementById('message').innerText.includes('endommagé'),
                               { timeout: 20000, polling: 25 });
    assert.equal(await Message(page), 'Le jeu n\u2019a pas pu se charger : le fichier index.wasm est endommagé.');
    assert.equal(await Loads(), 2);
  } finally {
    await browser.close();
  }
});

// Two pages of a build open when the next one is deployed: each says so as it learns of it (here
// when one is shown again); the button of one moves both onto the new build, every file of it.
// (A page in the background is hidden, and its game stands still: each is brought to the front to play.)
test('a new build waiting: the open pages say so, and the button moves them all onto it', async () => {
  Restore();
  const browser = await Launch();
  try {
    // Pages the worker serves: opened once it is there.
    await Kept(await OpenGame(browser, url));
    const pages = [await OpenGame(browser, url), await OpenGame(browser, url)];
    for (const page of pages) {
      await page.bringToFront();
      await Kept(page);
    }
    Rebuild('NUMIRAX 2', 2);
    await pages[0].bringToFront();
    const line = 'Une nouvelle version du jeu est prête. Mettre à jour';
    for (const page of pages) {
      await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 20000, polling: 25 });
      assert.equal(await page.$eval('#update', (element) => element.innerText.trim()), line);
      assert.equal(await page.title(), 'NUMIRAX');
    }
    const moved = pages.map((page) => page.waitForNavigation({ timeout: 20000 }));
    // From the keyboard, as a screen reader's user would: the key is the button's, not the game's.
    await pages[1].bringToFront();
    await pages[1].focus('#update button');
    await Press(pages[1], 'Enter');
    await Promise.all(moved);
    for (const page of pages) {
      await page.bringToFront();
      await Loaded(page);
      assert.deepEqual([await page.title(), await page.evaluate(() => window.build)], ['NUMIRAX 2', 2]);
      assert.equal(await page.$eval('#update', (element) => element.hidden), true);
      await PassTitle(page);
      assert.deepEqual(page.errors, []);
    }
    assert.deepEqual(await Caches(pages[0]), [CacheName(site)]);
  } finally {
    await browser.close();
  }
});

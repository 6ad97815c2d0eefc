// The page after one visit: its service worker keeps the page's files, so it plays with no
// network and can be installed; a new build fills a cache of its own, and a page open meanwhile
// keeps its own build.
// Going offline and the installability check are CDP's: those tests run in Chromium alone.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { Launch, Loaded, needsCdp, OpenGame, pageDir, PassTitle, Serve } from './harness.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../host/web');
const KeptFiles = (site) => [...fs.readFileSync(path.join(site, 'sw.js'), 'utf8').match(/const files = \[(.*)\];/)[1]
  .matchAll(/'([^']+)'/g)].map((match) => match[1]).filter((name) => name !== './');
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
    assert.deepEqual([manifest.lang, manifest.display, manifest.theme_color, manifest.icons.map((icon) => icon.sizes).join()],
                     ['fr', 'fullscreen', '#000000', '192x192,512x512']);
  } finally {
    await browser.close();
  }
});

test('a new build gets a cache of its own, and an open page keeps its build', async () => {
  const built = CacheName(site);
  Stamp(site);
  assert.equal(CacheName(site), built, 'the same files named another cache');

  const browser = await Launch();
  try {
    let page = await OpenGame(browser, url);
    await Kept(page);
    const html = path.join(site, 'index.html');
    fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<title>NUMIRAX</title>', '<title>NUMIRAX 2</title>'));
    Stamp(site);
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

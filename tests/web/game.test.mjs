// A player's road through the page: title, rules, options, a game won by the hints, a
// replay, the farewell, and a new run from the page's end.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { CanvasAgainstNative, CanvasSize, Launch, OpenGame, PassTitle, Press, Serve, SideOf, Type, TypeForeign,
         WaitFor, WinByHalving } from './harness.mjs';

let server, browser;
before(async () => { server = await Serve(); browser = await Launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const Marked = (rows) => { const row = rows.find((line) => line.includes('<')); return row && row.split('<')[0].trim(); };

async function Guess(page, number) {
  await WaitFor(page, (rows) => rows[13].trimEnd().endsWith('?'), 'the guess prompt');
  await Type(page, String(number));
  await Press(page, 'Enter');
  const outcome = await WaitFor(page, (rows) => {
    const side = SideOf(rows[16]);
    if (side) return side;
    if (rows.join('\n').includes('Bravo tu as gagné')) return 'right';
    return false;
  }, 'a hint');
  if (outcome !== 'right') await WaitFor(page, (rows) => !rows[16].trim(), 'the hint blanked');
  return outcome;
}

test('the whole game plays in the page', async () => {
  const page = await OpenGame(browser, server.url);
  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  // A desktop: no on-screen keys, and the screen fills the page's height from the start.
  assert.equal(await page.$eval('#keys', (keys) => keys.hidden), true);
  assert.equal(await CanvasSize(page), '1024x768 in 1024x768');
  assert.equal(await CanvasAgainstNative(page), null, 'the title, in the text mode');
  await PassTitle(page);

  await Press(page, 'ArrowDown', 'Enter');
  await WaitFor(page, 'Les règles sont simples');
  await Press(page, 'Escape');
  await WaitFor(page, 'Quitter');

  await Press(page, 'ArrowDown', 'ArrowDown');
  await WaitFor(page, (rows) => Marked(rows) === 'options', 'the marker on options');
  await Press(page, 'Enter');
  await WaitFor(page, 'M E N U  O P T I O N');
  await Press(page, 'ArrowDown', 'Enter');  // 10 guesses: enough to halve 1000 down to one
  // A new menu: the marker starts on Jouer.
  await WaitFor(page, (rows) => Marked(rows) === 'Jouer', 'the menu, marker on Jouer');
  await Press(page, 'Enter');
  await WaitFor(page, 'quel est ton nom');
  await Type(page, 'Ren');
  await TypeForeign(page, 'é', 'Digit2');  // as a French keyboard types it
  await WaitFor(page, 'quel est ton nom  René', 'the accented name');
  assert.equal(await CanvasSize(page), '1024x768 in 1024x768');
  assert.equal(await CanvasAgainstNative(page), null, 'the name prompt, in 640 x 480');
  await Press(page, 'Enter');
  await WaitFor(page, 'A toi de jouer, René');

  assert.equal(await WinByHalving((number) => Guess(page, number)), 'right');
  assert.equal(await CanvasAgainstNative(page), null, 'the win, in 320 x 200');
  await WaitFor(page, 'Voulez vous rejouer(o/n)', 'the replay prompt', 30000);

  await Press(page, 'o');
  await WaitFor(page, 'A toi de jouer, René', 'a second game', 30000);
  // No secret lies above 1000: a sure hint. Esc typed behind the guess waits through the hint
  // and opens the pause prompt.
  await WaitFor(page, (rows) => rows[13].trimEnd().endsWith('?'), 'the guess prompt');
  await Type(page, '1001');
  await Press(page, 'Enter', 'Escape');
  await WaitFor(page, (rows) => SideOf(rows[16]) === 'above', 'a hint');
  await WaitFor(page, 'Voulez vous continuer(o/n)');
  await Press(page, 'n');
  await WaitFor(page, 'Quitter');

  await Press(page, 'ArrowUp', 'Enter');
  await WaitFor(page, 'M  E  R  C  I');
  await Press(page, 'Enter');
  // The end: the screen given back blank, the page saying how to start again.
  await page.waitForFunction(() => Module.page.state === 'ended');
  assert.equal((await WaitFor(page, (rows) => rows.every((row) => !row.trim()), 'a blank screen')).length, 25);
  assert.match(await page.$eval('#message', (element) => element.innerText), /Fin du programme[\s\S]*Recommencer/);

  await Press(page, 'Space');
  await WaitFor(page, 'Appuyez sur une touche pour commencer', 'the title of a new run');
  assert.equal(await page.evaluate(() => Module.page.state), 'running');
  assert.deepEqual(page.errors, []);
  // The page is self-contained: nothing else was fetched than its own files, which its service
  // worker keeps.
  assert.deepEqual([...new Set(server.requested)].sort(),
                   ['/', '/favicon.png', '/icon-192.png', '/icon-512.png', '/icon-maskable-512.png', '/index.html', '/index.js', '/index.wasm',
                    '/manifest.webmanifest', '/sw.js']);
  await page.close();
});

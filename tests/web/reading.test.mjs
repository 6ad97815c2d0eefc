// A screen reader's player: the page read through Chromium's accessibility tree alone, the
// keys pressed on a keyboard. What the live region says leads the player from the title to a
// game won by halving; the screen's text twin is there to read at any time.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { hints, Launch, needsCdp, OpenGame, PassTitle, Press, Rows, Serve, Type, WaitFor } from './harness.mjs';

// A hint as a screen reader says it: runs of blanks as one.
const Spoken = (text) => text.replace(/ +/g, ' ');
const SideOf = (line) => ['below', 'above'].find((side) => hints[side].some((hint) => line.includes(Spoken(hint))));

let server, browser;
before(async () => { server = await Serve(); browser = await Launch(); });
after(async () => { await browser?.close(); await server?.close(); });

// The accessibility tree as a screen reader gets it: the live region's lines in order, and
// the text twin's.
async function Tree(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const Texts = (node) => {
    if (!node) return [];
    if (node.role?.value === 'StaticText') return [node.name?.value ?? ''];
    return (node.childIds ?? []).flatMap((id) => Texts(byId.get(id)));
  };
  const Named = (name) => nodes.find((node) => node.name?.value === name && !node.ignored);
  const live = Named('Annonces du jeu');
  return {
    live: live && live.role?.value,
    politeness: live?.properties?.find((p) => p.name === 'live')?.value.value,
    said: Texts(live),
    mirror: Texts(Named('Texte de l’écran')),
  };
}

// What the live region said since the last call: its latest lines, past the ones already heard.
function Listener(cdp) {
  const heard = [];
  let last = [];
  return {
    heard,
    async Next() {
      const { said } = await Tree(cdp);
      let overlap = Math.min(last.length, said.length);
      while (overlap > 0 && last.slice(-overlap).join('\n') !== said.slice(0, overlap).join('\n')) --overlap;
      const fresh = said.slice(overlap);
      last = said;
      heard.push(...fresh);
      return fresh;
    },
  };
}

test('a screen reader user plays a whole game from what the page says', { skip: needsCdp }, async () => {
  const page = await OpenGame(browser, server.url);
  const cdp = await page.createCDPSession();
  await cdp.send('Accessibility.enable');
  const tree = await Tree(cdp);
  assert.equal(tree.live, 'log');
  assert.equal(tree.politeness, 'polite');
  const listener = Listener(cdp);

  let low = 1, high = 1000, guess = 0, hints = 0, won = false;
  const end = Date.now() + 120000;
  while (!won && Date.now() < end) {
    for (const line of await listener.Next()) {
      if (line.includes('Appuyez sur une touche pour commencer')) await Press(page, 'Space');
      if (line === 'Jouer, sélectionné') await Press(page, 'Enter');
      if (line.includes('quel est ton nom')) { await Type(page, 'Ada'); await Press(page, 'Enter'); }
      const side = SideOf(line);
      if (side === 'below') low = guess + 1, ++hints;
      if (side === 'above') high = guess - 1, ++hints;
      if (line === '?') {
        guess = Math.floor((low + high) / 2);
        await Type(page, String(guess));
        await Press(page, 'Enter');
      }
      if (line.includes('Bravo tu as gagné')) won = true;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const heard = listener.heard.join('\n');
  assert.ok(won, `no win; heard:\n${heard}`);
  assert.ok(hints >= 1 || guess === 500, heard);  // the first guess may win, once in a thousand
  assert.match(heard, /Essais restants \d+/);
  for (let i = 1; i < listener.heard.length; ++i) assert.notEqual(listener.heard[i], listener.heard[i - 1], heard);
  // The title stood still a moment: its flashing name is said once, as the word it spells, and
  // once more by the menu's banner.
  assert.equal(listener.heard.filter((line) => line === 'NUMIRAX').length, 2, heard);
  assert.ok(!listener.heard.some((line) => /N U M|</.test(line)), heard);

  // The text twin holds the screen as it stands.
  await page.waitForFunction(() => document.getElementById('mirror').textContent.includes('Bravo tu as gagné'));
  assert.ok((await Tree(cdp)).mirror.some((row) => row.includes('Bravo tu as gagné')));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// What the live region gets, as a screen reader does (each line added to it), and what the
// screen showed meanwhile, row by row without blanks, both timed on the page's clock.
async function Record(page) {
  await page.evaluate(() => {
    const recorded = window.recorded = { said: [], rows: [] };
    new MutationObserver((records) => {
      for (const record of records)
        for (const node of record.addedNodes) recorded.said.push({ at: performance.now(), text: node.textContent });
    }).observe(document.getElementById('said'), { childList: true });
    setInterval(() => {
      Module.page.screenText().split('\n').forEach((row, i) => {
        const text = row.replace(/ /g, ''), history = (recorded.rows[i] ||= []);
        if (!history.length || history[history.length - 1].text !== text) history.push({ at: performance.now(), text });
      });
    }, 5);
  });
}

// The longest time from the screen beginning to show a row to the live region saying it; rows
// said in words of their own are not timed.
const LongestDelay = (recorded) => Math.max(...recorded.said.map(({ at, text }) => {
  const key = text.replace(/ /g, '').replace(/,sélectionné$/, '<');
  const shown = recorded.rows.flatMap((history) => history.filter((entry) => entry.text === key && entry.at <= at))
    .map((entry) => entry.at);
  return shown.length ? at - Math.max(...shown) : 0;
}));

test('a player who types each guess at once hears every hint, the same one again included', async () => {
  const page = await OpenGame(browser, server.url);
  await Record(page);
  await PassTitle(page);
  await Press(page, 'Enter');
  await WaitFor(page, 'quel est ton nom');
  await Type(page, 'Ada');
  await Press(page, 'Enter');
  for (const guess of ['1', '1', '1', '1000', '1000']) {
    // As soon as the tries left are back, before anything is said.
    const rows = await WaitFor(page, (rows) => /Essais restants/.test(rows[2]) && rows[13].startsWith('                   ? ') && rows);
    await Type(page, guess);
    await Press(page, 'Enter');
    await WaitFor(page, (found) => found[2] !== rows[2], 'the next try');
  }
  await WaitFor(page, 'Essais restants 5');
  await page.waitForFunction(() => recorded.said.some(({ text }) => text === 'Essais restants 5'), { timeout: 5000 });
  await new Promise((resolve) => setTimeout(resolve, 1000));

  const recorded = await page.evaluate(() => window.recorded);
  const said = recorded.said.map(({ text }) => text);
  const heard = said.join('\n');
  assert.deepEqual(said.map(SideOf).filter(Boolean), ['below', 'below', 'below', 'above', 'above'], heard);
  for (let left = 10; left >= 5; --left) assert.equal(said.filter((line) => line === `Essais restants ${left}`).length, 1, heard);
  for (let i = 1; i < said.length; ++i) assert.notEqual(said[i], said[i - 1], heard);
  console.log(`# ${said.length} lines added to the live region from the title to the fifth guess; ` +
              `the longest ${Math.round(LongestDelay(recorded))} ms from a row shown to it said`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the game is an application that says how to leave it, and Alt+Up leaves it', async () => {
  const page = await OpenGame(browser, server.url);
  await PassTitle(page);
  const Focused = () => page.evaluate(() => document.activeElement.id);
  assert.deepEqual(await page.$eval('#screen', (canvas) => [canvas.getAttribute('role'), canvas.getAttribute('aria-label')]),
                   ['application', 'Jeu NUMIRAX']);
  const wayOut = await page.$eval('#way-out', (line) => line.textContent);
  assert.match(wayOut, /Alt\+Flèche haut/);
  assert.equal(await page.$eval('#screen', (canvas) => canvas.getAttribute('aria-describedby')), 'way-out');
  assert.ok(await page.$eval('#mirror', (mirror, line) => mirror.textContent.includes(line), wayOut));

  // The menu takes Tab: the focus stays on the game.
  assert.equal(await Focused(), 'screen');
  await Press(page, 'Tab');
  assert.equal(await Focused(), 'screen');
  const before = await Rows(page);
  await page.keyboard.down('Alt');
  await Press(page, 'ArrowUp');
  await page.keyboard.up('Alt');
  assert.equal(await Focused(), 'leave');
  assert.ok(await page.$eval('#leave', (button) => button.getBoundingClientRect().width > 20), 'the way back is on show');
  // Outside the game the keys are the browser's: the marker stays where it was.
  await Press(page, 'ArrowDown');
  assert.deepEqual(await Rows(page), before);
  await Press(page, 'Enter');
  assert.equal(await Focused(), 'screen');
  await Press(page, 'ArrowDown');
  await WaitFor(page, (rows) => rows[8].includes('<'), 'the marker on the second entry');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A screen reader's player: the page read through Chromium's accessibility tree alone, the
// keys pressed on a keyboard. What the live region says leads the player from the title to a
// game won by halving; the screen's text twin is there to read at any time.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { hints, Launch, needsCdp, OpenGame, Press, Serve, Type } from './harness.mjs';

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
      if (line.includes('Jouer') && line.includes('<')) await Press(page, 'Enter');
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
  // The title stood still a moment: its flashing name is said once.
  assert.equal(listener.heard.filter((line) => line === 'N U M I R A X').length, 1, heard);

  // The text twin holds the screen as it stands.
  await page.waitForFunction(() => document.getElementById('mirror').textContent.includes('Bravo tu as gagné'));
  assert.ok((await Tree(cdp)).mirror.some((row) => row.includes('Bravo tu as gagné')));
  assert.deepEqual(page.errors, []);
  await page.close();
});

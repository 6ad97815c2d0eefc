// A game kept: the page keeps every run in memory, offers "Partager" once a game is won or
// lost (the share sheet of a phone, the clipboard elsewhere), and a link replays its run. Runs
// cross between the page and the program in a pseudo-terminal: what each shows at every key
// and every hint is set beside the headless replay of the same record (record_frames), at the
// same virtual times.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { inFirefox, Launch, OpenGame, PassTitle, Press, Rows, Serve, SideOf, Type, TypeForeign, WaitFor,
         WinByHalving } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const program = process.env.NUMIRAX_PROGRAM || path.resolve(here, '../../build/numirax');
const recordFrames = process.env.NUMIRAX_RECORD_FRAMES || path.resolve(here, '../../build/tests/record/record_frames');
const run = promisify(execFile);

let server, browser, folder;
before(async () => {
  server = await Serve();
  browser = await Launch();
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'numirax-share-'));
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

// The refusals, as the player reads them.
const refusal = {
  notARecord: 'Enregistrement refusé : ce n’est pas un enregistrement de partie.',
  version: 'Enregistrement refusé : sa version est inconnue de ce programme.',
  cut: 'Enregistrement refusé : il est incomplet, coupé avant sa fin.',
  damaged: 'Enregistrement refusé : il est abîmé.',
};

// Before the page loads: what it shows at each key the console takes and at each hint newly
// shown, with the virtual time, kept in window.moments. The page tells of both through
// Module.share.told.
async function WatchMoments(page) {
  await page.evaluateOnNewDocument(() => {
    window.moments = { keys: [], hints: [] };
    const module = window.Module = window.Module || {};
    let share, lastHint = '';
    Object.defineProperty(module, 'share', {
      configurable: true,
      get: () => share,
      set(value) {
        share = value;
        share.told = (what, ns) => {
          const rows = module.page.screenText().split('\n');
          if (what === 1) {
            moments.keys.push({ ns, rows });
            return;
          }
          const hint = rows.length > 16 && rows[2].includes('Essais restants') ? rows[16].trim() : '';
          if (hint && hint !== lastHint) moments.hints.push({ ns, rows });
          lastHint = hint;
        };
      },
    });
  });
}
const Moments = (page) => page.evaluate(() => window.moments);

// What the headless replay of `file` shows at each key and hint, and at its end.
async function Headless(file) {
  const { stdout } = await run(recordFrames, [file], { maxBuffer: 1 << 26 });
  const replayed = { keys: [], hints: [], end: null };
  for (const block of stdout.split(/^@ /m).slice(1)) {
    const [heading, ...rows] = block.replace(/\n$/, '').split('\n');
    const [kind, ...rest] = heading.split(' ');
    const ns = Number(rest.at(-1));
    if (kind === 'key') replayed.keys.push({ ns, rows });
    else if (kind === 'hint') replayed.hints.push({ ns, rows });
    else replayed.end = rows;
  }
  return replayed;
}

// The program in a pseudo-terminal (terminal_game.py): its JSON.
async function Terminal(mode, file) {
  const { stdout } = await run('/usr/bin/python3', [path.join(here, 'terminal_game.py'), mode, program, file],
                               { maxBuffer: 1 << 26, timeout: 90000 });
  return JSON.parse(stdout);
}

const Shown = (rows) => rows.map((row) => row.trimEnd()).filter((row) => row);

// Every moment of `got` shows what the same moment of `expected` shows, at the same virtual
// time when both have one.
function SameMoments(got, expected, what, { times = true, skipLast = false } = {}) {
  assert.equal(got.length, expected.length, `${what}: ${got.length} moments, not ${expected.length}`);
  const RowsOf = (moment) => moment.rows ?? moment;  // a moment, or rows with no time
  got.forEach((moment, i) => {
    if (skipLast && i === got.length - 1) return;
    const shown = RowsOf(moment), wanted = RowsOf(expected[i]);
    if (times) assert.equal(moment.ns, expected[i].ns, `${what} ${i + 1}: at ${moment.ns} ns, not ${expected[i].ns}`);
    assert.deepEqual(Shown(shown), Shown(wanted), `${what} ${i + 1} shows\n${shown.join('\n')}\nnot\n${wanted.join('\n')}`);
  });
}

const Kept = (page) => page.evaluate(() => {
  const visible = (id) => !document.getElementById(id).hidden && !document.getElementById('kept').hidden;
  return { line: document.getElementById('kept-line').textContent, said: document.getElementById('kept-said').textContent,
           share: visible('share'), own: visible('own') };
});
const WaitForKept = (page, text, timeout = 90000) =>
  page.waitForFunction((text) => document.getElementById('kept-line').textContent.startsWith(text), { timeout, polling: 50 }, text);

async function Guess(page, number) {
  await WaitFor(page, (rows) => rows[13].trimEnd().endsWith('?'), 'the guess prompt');
  await Type(page, String(number));
  await Press(page, 'Enter');
  const outcome = await WaitFor(page, (rows) => {
    const text = rows.join('\n');
    if (text.includes('Bravo tu as gagné')) return 'right';
    if (text.includes('tu as perdu')) return 'lost';
    return rows[2].includes('Essais restants') && SideOf(rows[16]);
  }, 'a hint or the outcome');
  if (outcome === 'below' || outcome === 'above') await WaitFor(page, (rows) => !rows[16].trim(), 'the hint blanked');
  return outcome;
}

async function NameZoe(page) {
  await WaitFor(page, 'quel est ton nom');
  await Type(page, 'Zo');
  await TypeForeign(page, 'é', 'Digit2');
  await WaitFor(page, 'quel est ton nom  Zoé');
  await Press(page, 'Enter');
  await WaitFor(page, 'A toi de jouer, Zoé');
}

// The clipboard: Chromium's, read back once the page may (granted through CDP); Firefox lets
// no page read it without the user's own paste, so there what the page writes is caught on its way.
async function PrepareClipboard(page) {
  if (inFirefox) {
    await page.evaluateOnNewDocument(() => {
      window.copied = [];
      navigator.clipboard.writeText = async (text) => { copied.push(text); };
    });
    return;
  }
  // The grant lasts as long as the session that made it: the browser's, kept open.
  const cdp = await page.browser().target().createCDPSession();
  await cdp.send('Browser.grantPermissions', { origin: server.url.replace(/\/$/, ''),
                                               permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
}
const Copied = (page) => page.evaluate(() => (window.copied ? window.copied.at(-1) : navigator.clipboard.readText()));

async function Share(page, said) {
  await page.evaluate(() => { document.getElementById('kept-said').textContent = ''; });
  await page.click('#share');
  await page.waitForFunction((said) => document.getElementById('kept-said').textContent === said, { polling: 50 }, said);
}

const linkPattern = (url) => new RegExp(`^${url.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}#partie=(1\\.[A-Za-z0-9_-]+)$`);

test('a game won in the page is shared through the clipboard and its link replays the same in the terminal', async () => {
  const page = await OpenGame(browser, server.url, { prepare: async (opened) => {
    await WatchMoments(opened);
    await PrepareClipboard(opened);
  } });
  assert.deepEqual(await Kept(page), { line: '', said: '', share: false, own: false }, 'nothing to share before a game');
  await PassTitle(page);
  await Press(page, 'Enter');
  await NameZoe(page);
  const guesses = [];
  assert.equal(await WinByHalving((number) => guesses.push(number) && Guess(page, number)), 'right');
  const line = `NUMIRAX : Zoé a gagné en ${guesses.length} essai${guesses.length > 1 ? 's' : ''} sur 10 (niveau moyen)`;
  await WaitForKept(page, line);
  // A real button, named in French, that screen readers hear of.
  assert.deepEqual(await page.$eval('#share', (button) => [button.tagName, button.textContent, button.type]),
                   ['BUTTON', 'Partager', 'button']);
  assert.deepEqual(await Kept(page), { line, said: `${line}. Le bouton Partager envoie la partie.`, share: true, own: false });
  assert.equal(await page.$eval('#kept-said', (said) => said.getAttribute('role')), 'status');

  await Share(page, 'Partie copiée dans le presse-papiers, avec son lien.');
  const [sharedLine, link] = (await Copied(page)).split(/ (?=http)/);
  assert.equal(sharedLine, line);
  const cut = link.match(linkPattern(server.url));
  assert.ok(cut, `not the page's link: ${link}`);
  // A link shared at the win replays the run up to there: --verify tells the game.
  const cutFile = path.join(folder, 'cut.numirax');
  fs.writeFileSync(cutFile, `${cut[1]}\n`);
  const verified = await run(program, ['--verify', cutFile]);
  assert.match(verified.stdout, new RegExp(`^Zoé : gagné en ${guesses.length} essais? sur 10, nombre secret ${guesses.at(-1)}\n$`));

  // The run to its end, then shared again: the whole run.
  await WaitFor(page, 'Voulez vous rejouer(o/n)', 'the replay prompt', 30000);
  await Press(page, 'n');
  await WaitFor(page, 'Quitter');
  await Press(page, 'ArrowUp', 'Enter');
  await WaitFor(page, 'M  E  R  C  I');
  await Press(page, 'Enter');
  await page.waitForFunction(() => Module.page.state === 'ended', { polling: 50 });
  await Share(page, 'Partie copiée dans le presse-papiers, avec son lien.');
  const whole = (await Copied(page)).split(' ').at(-1).match(linkPattern(server.url))[1];
  assert.ok(whole.length < 300, `a won game takes ${whole.length} characters`);
  const file = path.join(folder, 'won.numirax');
  fs.writeFileSync(file, `${whole}\n`);

  const played = await Moments(page);
  const headless = await Headless(file);
  SameMoments(played.keys, headless.keys, 'key');
  SameMoments(played.hints, headless.hints, 'hint');
  assert.equal(played.hints.length, guesses.length - 1);
  const terminal = await Terminal('replay', file);
  assert.equal(terminal.status, 0);
  SameMoments(terminal.hints, played.hints, 'hint in the terminal', { times: false });
  assert.deepEqual(Shown(terminal.ending), Shown(headless.end), 'the terminal ends elsewhere');

  // A new run: its own record, nothing to share yet.
  await Press(page, 'Space');
  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  assert.equal((await Kept(page)).share, false);
  await page.close();
});

test('a game lost on a phone goes through its share sheet', async () => {
  const page = await OpenGame(browser, server.url, { prepare: (opened) => opened.evaluateOnNewDocument(() => {
    window.sheet = [];
    navigator.share = async (data) => { sheet.push(data); };
  }) });
  await PassTitle(page);
  await Press(page, 'ArrowDown', 'ArrowDown', 'Enter');
  await WaitFor(page, 'M E N U  O P T I O N');
  await Press(page, 'ArrowDown', 'ArrowDown', 'Enter');  // Chanceux: 5 guesses
  await WaitFor(page, 'Quitter');
  await Press(page, 'Enter');
  await NameZoe(page);
  // Wrong on purpose once the side is known, unless the first guess wins.
  let outcome = await Guess(page, 500);
  const wrong = outcome === 'below' ? 1000 : 1;
  for (let turn = 1; turn < 5 && outcome !== 'right'; ++turn) outcome = await Guess(page, wrong);
  const line = outcome === 'right' ? 'NUMIRAX : Zoé a gagné en 1 essai sur 5 (niveau chanceux)'
                                   : 'NUMIRAX : Zoé a perdu en 5 essais sur 5 (niveau chanceux)';
  await WaitForKept(page, line);
  await Share(page, 'Partie partagée.');
  const sheet = await page.evaluate(() => window.sheet);
  assert.equal(sheet.length, 1);
  assert.equal(sheet[0].title, 'NUMIRAX');
  assert.equal(sheet[0].text, line);
  assert.match(sheet[0].url, linkPattern(server.url));
  await page.close();
});

test('a game recorded in the terminal replays in the page with the same frames at the same times', async () => {
  const file = path.join(folder, 'terminal.numirax');
  const played = await Terminal('record', file);
  const line = fs.readFileSync(file, 'utf8').trim();
  const headless = await Headless(file);

  const page = await OpenGame(browser, `${server.url}#partie=${line}`, { prepare: WatchMoments });
  await WaitForKept(page, 'Partie rejouée depuis un lien');
  assert.deepEqual(await Kept(page), { line: 'Partie rejouée depuis un lien : vos touches n’y jouent pas, Échap l’arrête.',
                                        said: 'Partie rejouée depuis un lien : vos touches n’y jouent pas, Échap l’arrête.',
                                        share: false, own: true });
  await WaitForKept(page, 'Fin de la partie rejouée.');
  const replayed = await Moments(page);
  SameMoments(replayed.keys, headless.keys, 'key');
  SameMoments(replayed.hints, headless.hints, 'hint');
  // And what the terminal showed: the farewell's address moves on while the last key travels.
  SameMoments(replayed.keys, played.beforeKeys, 'key as the terminal showed it', { times: false, skipLast: true });
  SameMoments(replayed.hints, played.hints, 'hint as the terminal showed it', { times: false });
  assert.deepEqual(Shown(await Rows(page)), Shown(headless.end), 'the replay ends elsewhere');
  assert.equal((await Kept(page)).own, true);
  await page.close();
});

// A short run of the page's own, up to a game's first prompt: its record.
async function ShortRun() {
  const page = await OpenGame(browser, server.url);
  await PassTitle(page);
  await Press(page, 'Enter');
  await WaitFor(page, 'quel est ton nom');
  // The prompt kept for a few blinks of its cursor, so that a viewer of the replay sees it a while.
  const draws = await page.evaluate(() => Module.page.draws);
  await page.waitForFunction((draws) => Module.page.draws >= draws + 8, { polling: 50 }, draws);
  await Type(page, 'Lea');
  await Press(page, 'Enter');
  await WaitFor(page, 'A toi de jouer, Lea');
  const line = await page.evaluate(() => Module.page.recordLine());
  await page.close();
  return line;
}

test('a replay takes no key of the viewer but Esc that stops it and then offers a game of the viewers own', async () => {
  const line = await ShortRun();
  const page = await OpenGame(browser, `${server.url}#partie=${line}`, { prepare: WatchMoments });
  await WaitFor(page, 'quel est ton nom');
  await Type(page, 'xyz');
  await WaitFor(page, 'Computing process');
  assert.doesNotMatch((await Rows(page)).join('\n'), /xyz/, 'the viewer typed into the replay');
  await Press(page, 'Escape');
  await WaitForKept(page, 'Fin de la partie rejouée.', 5000);
  assert.doesNotMatch((await Rows(page)).join('\n'), /A toi de jouer/, 'the replay went on after Esc');
  assert.equal((await Kept(page)).own, true);
  await Promise.all([page.waitForNavigation(), page.click('#own')]);
  assert.equal(page.url(), server.url);
  await WaitFor(page, 'Appuyez sur une touche pour commencer');
  assert.equal((await Kept(page)).own, false);
  await page.close();
});

test('damaged links are refused with their reason and the page offers a game of the viewers own', async () => {
  const line = await ShortRun();
  const page = await OpenGame(browser, server.url);
  const reasons = await page.evaluate((line) => {
    const run = Module.page.run;
    const Refusal = (text) => {
      const size = run.lengthBytesUTF8(text) + 1, pointer = run._malloc(size);
      run.stringToUTF8(text, pointer, size);
      const reason = run.UTF8ToString(run._numirax_refusal(pointer));
      run._free(pointer);
      return reason;
    };
    const flipped = [], cut = [];
    for (let at = 0; at < line.length; ++at)
      flipped.push(Refusal(line.slice(0, at) + String.fromCharCode(line.charCodeAt(at) ^ 1) + line.slice(at + 1)));
    for (let length = 1; length < line.length; ++length) cut.push(Refusal(line.slice(0, length)));
    return { whole: Refusal(line), link: Refusal(`${location.href}#partie=${line}`), flipped, cut,
             version: Refusal(`7${line.slice(1)}`), empty: Refusal(''), words: Refusal('bonjour') };
  }, line);
  assert.equal(reasons.whole, '');
  assert.equal(reasons.link, '');
  reasons.flipped.forEach((reason, at) => {
    // The version's digit and its dot: another version, or no record at all.
    if (at >= 2) assert.equal(reason, refusal.damaged, `character ${at} flipped`);
    else assert.ok(reason.startsWith('Enregistrement refusé : '), `character ${at} flipped: ${reason}`);
  });
  reasons.cut.forEach((reason, length) => assert.equal(reason, refusal.cut, `cut to ${length + 1} characters`));
  assert.equal(reasons.version, refusal.version);
  assert.equal(reasons.empty, refusal.notARecord);
  assert.equal(reasons.words, refusal.notARecord);
  await page.close();

  // Opened as links: the page says why in French, plays nothing and offers a game of one's own.
  const damaged = line.slice(0, 10) + (line[10] === 'A' ? 'B' : 'A') + line.slice(11);
  for (const [linked, reason] of [[damaged, refusal.damaged], [`7${line.slice(1)}`, refusal.version]]) {
    const opened = await OpenGame(browser, `${server.url}#partie=${linked}`);
    await WaitForKept(opened, 'Ce lien ne rejoue pas de partie.', 10000);
    assert.deepEqual(await Kept(opened), { line: `Ce lien ne rejoue pas de partie. ${reason}`,
                                           said: `Ce lien ne rejoue pas de partie. ${reason}`, share: false, own: true });
    assert.doesNotMatch((await Rows(opened)).join('\n'), /Appuyez sur une touche/, 'a refused link started a game');
    await opened.close();
  }
});

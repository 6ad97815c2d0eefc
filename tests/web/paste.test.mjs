// A paste is not typing ahead: the game takes it whole as it takes keys, where keys typed ahead
// would keep the PC keyboard's 15. The phone's keyboard inserting a word or a sentence at once,
// and a clipboard's paste while the game has the focus; only the first line of a paste is typed.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { inFirefox, Launch, OpenGame, Press, Rows, Serve, ToNamePrompt, WaitFor } from './harness.mjs';

let server, browser;
before(async () => { server = await Serve(); browser = await Launch(); });
after(async () => { await browser?.close(); await server?.close(); });

const letters = Array.from({ length: 60 }, (_, i) => String.fromCharCode(97 + i % 26)).join('');
const NameLine = async (page) => (await Rows(page))[0].trimEnd();

test('an input event of 60 letters reaches the name whole', async () => {
  const page = await OpenGame(browser, server.url);
  await ToNamePrompt(page);
  await page.evaluate(() => { for (const id of ['side', 'keys']) document.getElementById(id).hidden = false; });
  await page.click('#keyboard');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
  // One input event, as a phone's keyboard gives a word; WebDriver BiDi inserts one character at
  // a time, so in Firefox the page's input hears the event a script gives it.
  if (!inFirefox) {
    await page.keyboard.sendCharacter(letters);
  } else {
    await page.evaluate((text) => {
      const typing = document.getElementById('typing');
      typing.value += text;
      typing.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: text, bubbles: true }));
    }, letters);
  }
  await WaitFor(page, (rows) => rows[0].trimEnd() === 'quel est ton nom  ' + letters, 'the 60 letters on the name line');
  await Press(page, 'Enter');
  await WaitFor(page, (rows) => rows.join('\n').includes('A toi de jouer,') && rows.some((row) => row.trim() === letters),
                'the game greeting the name');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a clipboard paste while the game has the focus types its first line', async () => {
  const page = await OpenGame(browser, server.url);
  await ToNamePrompt(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  // Ctrl+V is left to the browser, whose paste then comes as a paste event.
  const prevented = await page.evaluate(() => {
    const event = new KeyboardEvent('keydown', { key: 'v', code: 'KeyV', ctrlKey: true, bubbles: true, cancelable: true });
    document.getElementById('screen').dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.equal(prevented, false, 'Ctrl+V kept for the browser');
  // The clipboard's text as a paste event carries it (Firefox gives a script's own data none).
  const taken = await page.evaluate((text) => {
    const event = new ClipboardEvent('paste', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', { value: { getData: (type) => (type === 'text/plain' ? text : '') } });
    document.getElementById('screen').dispatchEvent(event);
    return event.defaultPrevented;
  }, 'Zoé\t' + letters.slice(0, 40) + '\r\n500\r\n');
  assert.equal(taken, true, 'the paste taken by the game');
  await Press(page, 'x');  // typed after the paste, it comes after it
  await WaitFor(page, (rows) => rows[0].trimEnd().endsWith('x'), 'the key typed after the paste');
  assert.equal(await NameLine(page), 'quel est ton nom  Zoé' + letters.slice(0, 40) + 'x', 'the first line, without its tab');
  assert.ok(!(await Rows(page)).join('\n').includes('A toi de jouer'), 'the paste\'s line break answered the prompt');
  assert.deepEqual(page.errors, []);
  await page.close();
});

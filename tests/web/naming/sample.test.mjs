// Checks of every kind, named as a test file may name them, for naming.check.mjs: each notes
// in the file RAN that it ran, in which browser.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

const Ran = (name) => fs.appendFileSync(process.env.RAN, `${process.env.NUMIRAX_BROWSER} ${name}\n`);

test('once', () => Ran('once'));
test('once more', () => Ran('once more'));
test('a name with ; [brackets] (and) +$^ "quotes" and \'apostrophes\'', () => Ran('odd name'));
for (const what of ['one', 'two']) test(`${what}: from a table`, () => Ran(what));
test('a check that fails', () => { Ran('fails'); assert.equal(1, 2); });
test('a check for Chromium alone', { skip: process.env.NUMIRAX_BROWSER === 'firefox' && 'Chromium only' },
     () => Ran('Chromium alone'));

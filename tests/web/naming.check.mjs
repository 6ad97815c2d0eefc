// The page's checks as CTest sees them: naming/sample.test.mjs read through PageTests.cmake in a
// test project of its own. Each check has a name of its own in each browser and runs alone under
// it, whatever its name holds; a check that fails fails its own test, and one the browser cannot
// make is skipped.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

test('each check of a test file is a CTest test of its own, in each browser', () => {
  const project = fs.mkdtempSync(path.join(os.tmpdir(), 'numirax-naming-'));
  try {
    const ran = path.join(project, 'ran');
    fs.writeFileSync(path.join(project, 'CTestTestfile.cmake'), `
set(NODE [==[${process.execPath}]==])
set(SOURCE_DIR [==[${path.join(here, 'naming')}]==])
set(ENVIRONMENT [==[RAN=${ran}]==])
set(TIMEOUT 60)
include([==[${path.join(here, 'PageTests.cmake')}]==])
`);
    const ctest = process.env.CTEST || 'ctest';
    // Not as a child of this test runner, which its own children would report to.
    const env = { ...process.env };
    delete env.NODE_TEST_CONTEXT;
    const listed = spawnSync(ctest, ['-N'], { cwd: project, env, encoding: 'utf8' });
    assert.equal(listed.status, 0, listed.stderr);
    const names = [...listed.stdout.matchAll(/Test\s+#\d+: (.*)$/gm)].map((match) => match[1]);
    const checks = ['once', 'once more', 'a name with ; [brackets] (and) +$^ "quotes" and \'apostrophes\'',
                    'one: from a table', 'two: from a table', 'a check that fails', 'a check for Chromium alone'];
    const ids = checks.map((check) => check.replaceAll(' ', '_'));
    assert.deepEqual(names, [...ids.map((id) => `web.page.sample.${id}`), ...ids.map((id) => `web.page.firefox.sample.${id}`)]);

    const run = spawnSync(ctest, ['-j4', '--output-junit', 'results.xml'], { cwd: project, env, encoding: 'utf8' });
    assert.notEqual(run.status, 0, 'a check failed');
    const results = fs.readFileSync(path.join(project, 'results.xml'), 'utf8');
    const status = Object.fromEntries([...results.matchAll(/<testcase name="([^"]*)"[^>]*status="(\w+)"/g)]
      .map((match) => [match[1].replaceAll('&quot;', '"').replaceAll('&apos;', '\'').replaceAll('&amp;', '&'), match[2]]));
    const Expected = (browser, prefix) => Object.fromEntries(ids.map((id) => [`${prefix}${id}`,
      id === 'a_check_that_fails' ? 'fail' : id === 'a_check_for_Chromium_alone' && browser === 'firefox' ? 'notrun' : 'run']));
    assert.deepEqual(status, { ...Expected('chromium', 'web.page.sample.'), ...Expected('firefox', 'web.page.firefox.sample.') },
                     run.stdout);
    assert.match(run.stdout, /firefox\.sample\.a_check_for_Chromium_alone \.+\*\*\*Skipped/);

    // Each ran once in each browser, alone: a name that begins another's runs only its own.
    const lines = fs.readFileSync(ran, 'utf8').trim().split('\n').sort();
    const each = ['once', 'once more', 'odd name', 'one', 'two', 'fails'];
    assert.deepEqual(lines, [...each.map((name) => `chromium ${name}`), 'chromium Chromium alone',
                             ...each.map((name) => `firefox ${name}`)].sort());
  } finally {
    fs.rmSync(project, { recursive: true, force: true });
  }
});

// The tests of the page's test files by name, without running them (no browser starts): one
// line per test, {"file": ..., "name": ..., "id": ...} as JSON, for CTest to give each a name of
// its own, the id.
// A file that does not load, or two tests of one name, fail the listing; the other tests are
// still listed. With --check, only what is wrong is said.
// Usage: node list.mjs [--check] FILE.test.mjs...
import { register } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

register('./list-hooks.mjs', import.meta.url);
const { listed } = await import('./list-recorder.mjs');

const check = process.argv[2] === '--check';
let status = 0;
for (const file of process.argv.slice(check ? 3 : 2)) {
  listed.length = 0;
  try {
    await import(pathToFileURL(path.resolve(file)).href);
  } catch (error) {
    console.error(`${file} does not load:`, error);
    status = 1;
    continue;
  }
  const seen = new Set();
  for (const name of listed) {
    // The name in CTest's: its records of past runs part names at blanks, so these are _.
    // It says which test failed, and the name picks the one to run: each must be the only one.
    const id = name.replaceAll(' ', '_');
    if (seen.has(id)) {
      console.error(`${file}: two tests are named "${name}"${id === name ? '' : ' (with _ for blanks)'}`);
      status = 1;
      continue;
    }
    seen.add(id);
    // CMake reads the lines as a list: its separator and brackets stay inside the JSON strings.
    const line = JSON.stringify({ file: path.resolve(file), name, id });
    if (!check) console.log(line.replace(/[;[\]]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`));
  }
}
process.exitCode = status;

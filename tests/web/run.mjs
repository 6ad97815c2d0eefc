// Runs one test of a page test file, by its whole name, and ends as CTest reads it: 0 passed,
// 77 skipped (a check this browser cannot make), 1 failed or not found.
// Usage: node run.mjs FILE.test.mjs NAME
import path from 'node:path';
import { Transform } from 'node:stream';
import { run } from 'node:test';
import { spec } from 'node:test/reporters';

const [file, name] = process.argv.slice(2);
if (!file || name === undefined) {
  console.error('usage: node run.mjs FILE.test.mjs NAME');
  process.exit(2);
}
const exactly = new RegExp(`^${name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`);
// A test's own limit, below CTest's, so that one that hangs still fails with what it was doing.
const timeout = 100000;

// Failed until the check is seen to end: a run whose report never comes through must not pass.
process.exitCode = 1;
let outcome = null;
const isThis = (data) => data.name === name && data.nesting === 0;
// Only this test is reported: the file's others, which the name filter reports as skipped, and
// the file's totals, which count them, are left out.
const ThisOnly = new Transform({
  objectMode: true,
  transform(event, encoding, done) {
    const { type, data } = event;
    if ((type === 'test:pass' || type === 'test:fail') && isThis(data)) {
      outcome = type === 'test:fail' ? 'failed' : data.skip !== undefined ? 'skipped' : 'passed';
      process.exitCode = { passed: 0, skipped: 77 }[outcome] ?? 1;
    }
    // What the file printed, and whatever failed (a file that does not load fails by its path).
    const kept = type === 'test:stdout' || type === 'test:stderr' || type === 'test:fail';
    done(null, kept || data.nesting > 0 || isThis(data) ? event : undefined);
  },
});

const events = run({ files: [path.resolve(file)], testNamePatterns: [exactly], timeout }).pipe(ThisOnly);
// The reporter as a stream of its own: Debian's Node.js 18 exports it as a class, which
// compose() cannot take (its report then never came, and every check passed).
events.pipe(new spec()).pipe(process.stdout);
events.on('end', () => {
  if (outcome === null) console.error(`no test named "${name}" ran in ${file}`);
});

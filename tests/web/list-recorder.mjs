// node:test as list.mjs sees it: each top-level test or suite is noted by its name, and nothing runs.
export const listed = [];

function Note(name, options, fn) {
  if (typeof name === 'function') fn = name;
  else if (typeof options === 'function') fn = options;
  listed.push(typeof name === 'string' ? name : fn?.name || '<anonymous>');
}
export const test = Object.assign(Note, { skip: Note, todo: Note, only: Note });
export const it = test, describe = test, suite = test;
const Nothing = () => {};
export const before = Nothing, after = Nothing, beforeEach = Nothing, afterEach = Nothing;
export const mock = new Proxy({}, { get: () => Nothing });
export default test;

// Module hooks of list.mjs: the test files' node:test is the recorder, and a package that is not
// installed (the browser driver before npm ci) an empty stand-in, since no test runs.
const recorder = new URL('./list-recorder.mjs', import.meta.url).href;
const bare = (specifier) => !/^(node:|data:|file:|\.{0,2}\/)/.test(specifier);

export async function resolve(specifier, context, next) {
  if (specifier === 'node:test' || specifier === 'test') return { url: recorder, shortCircuit: true };
  try {
    return await next(specifier, context);
  } catch (error) {
    if (!bare(specifier) || error.code !== 'ERR_MODULE_NOT_FOUND') throw error;
    return { url: 'data:text/javascript,export default {};', shortCircuit: true };
  }
}

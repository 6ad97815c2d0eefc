// The screen for assistive technology: a text twin of the screen, one line per row, in the
// accessibility tree but not on show, and a polite live region that says what the program
// worked out is worth saying, in the program's words. The program calls these through Module.page.
// The page's pieces (on an object a test may have set up first); each run's instance of the
// module sees them through its own.
var Module = globalThis.Module || {};
Module.reading = (() => {
  const rows = document.getElementById('mirror-rows');
  const said = document.getElementById('said');
  const message = document.getElementById('message-text');
  const keptLines = 8;  // the live region keeps the latest few, so it never grows

  function Mirror(text) {
    const lines = text.split('\n');
    while (rows.children.length > lines.length) rows.lastChild.remove();
    while (rows.children.length < lines.length) rows.appendChild(document.createElement('div'));
    lines.forEach((row, i) => {
      const line = row.trimEnd();
      if (rows.children[i].textContent !== line) rows.children[i].textContent = line;
    });
  }
  // A new screen: what the region still held of the screen before goes.
  function Say(text, newScreen) {
    if (newScreen) said.replaceChildren();
    const item = document.createElement('p');
    item.textContent = text;
    said.appendChild(item);
    while (said.children.length > keptLines) said.firstChild.remove();
  }
  // With the game's first frame: before it there is nothing to read, and laying them out would
  // delay that frame.
  function Start() {
    rows.parentElement.hidden = false;
    said.hidden = false;
  }
  // What the page's own message says, or said last before it was put away.
  function PageLine() { return message.textContent; }
  return { Mirror, Say, PageLine, Start };
})();

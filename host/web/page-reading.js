// The screen for assistive technology: a text twin of the screen, one line per row, in the
// accessibility tree but not on show, and a polite live region that says what the program
// worked out is worth saying. The program calls these through Module.page.
Module.reading = (() => {
  const mirror = document.getElementById('mirror');
  const said = document.getElementById('said');
  const keptLines = 8;  // the live region keeps the latest few, so it never grows

  function Mirror(text) {
    const rows = text.split('\n');
    while (mirror.children.length > rows.length) mirror.lastChild.remove();
    while (mirror.children.length < rows.length) mirror.appendChild(document.createElement('div'));
    rows.forEach((row, i) => {
      const line = row.trimEnd();
      if (mirror.children[i].textContent !== line) mirror.children[i].textContent = line;
    });
  }
  function Say(text) {
    for (const line of text.split('\n')) {
      const item = document.createElement('p');
      item.textContent = line;
      said.appendChild(item);
    }
    while (said.children.length > keptLines) said.firstChild.remove();
  }
  return { Mirror, Say };
})();

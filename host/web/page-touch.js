// Playing with no physical keyboard: on a touch screen or after a touch, and once the game can
// run, on-screen keys under the screen (beside it when the page is wider than tall), a text
// input that opens the phone's own keyboard, and a tap on the screen as Space. Every key goes
// through the page's key path as a DOM code and key, as a PC keyboard's would. The screen keeps
// its 4:3 shape at whole device pixels.
Module.touch = (() => {
  const keys = document.getElementById('keys');
  const side = document.getElementById('side');
  const kept = document.getElementById('kept');
  const typing = document.getElementById('typing');
  const keyboardButton = document.getElementById('keyboard');
  // What the program reads in the line being typed: none, words or a number.
  const lineModes = ['text', 'text', 'numeric'];
  const sentinel = '\u200b';  // keeps something to delete, so Backspace is heard
  const bar = document.getElementById('update');
  let touched = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;  // a touch screen
  let started = false;
  let lineInput = 0;
  let send = () => false;  // the page's key path, given by page.js
  let paste = () => {};    // and its paste path

  // The US layout's place of a typed character, so its scan code is the PC key's.
  function CodeOf(character) {
    if (/^[a-z]$/i.test(character)) return 'Key' + character.toUpperCase();
    if (/^[0-9]$/.test(character)) return 'Digit' + character;
    if (character === ' ') return 'Space';
    if (character === '.') return 'Period';
    if (character === '-') return 'Minus';
    return '';
  }
  // Several characters at once (a word the keyboard completes, a paste, a voice's sentence) are
  // a paste, which the game takes whole; one is a key, typed ahead as keys are.
  function SendText(text) {
    if (Array.from(text).length > 1) paste(text);
    else for (const character of text) send(CodeOf(character), character);
  }

  function Flush() {
    const value = typing.value;
    if (value.startsWith(sentinel)) {
      SendText(value.slice(sentinel.length));
    } else {
      // The sentinel went: a deletion, and whatever replaced it.
      send('Backspace', 'Backspace');
      SendText(value.replace(sentinel, ''));
    }
    typing.value = sentinel;
    typing.setSelectionRange(1, 1);
  }
  typing.value = sentinel;
  typing.addEventListener('input', (event) => { if (!event.isComposing) Flush(); });
  typing.addEventListener('compositionend', Flush);

  // A tap gives the key at once; a key or a screen reader's activation comes as a click alone.
  for (const button of keys.querySelectorAll('button[data-code]')) {
    const press = () => {
      // A word the phone's keyboard is still composing comes before the key.
      if (typing.value !== sentinel) Flush();
      send(button.dataset.code, button.dataset.key);
    };
    button.addEventListener('pointerdown', (event) => { event.preventDefault(); press(); });
    button.addEventListener('click', (event) => { if (event.detail === 0) press(); });
  }
  // The phone's keyboard opens only for a focus within the tap itself.
  // The input is laid out only from then on (before, it would cost the first frame its layout).
  keyboardButton.addEventListener('click', () => {
    typing.hidden = false;
    typing.focus();
    typing.setSelectionRange(1, 1);
  });

  // A desktop's mouse shows no keys: a touch (or a pen) does.
  addEventListener('pointerdown', (event) => {
    if (touched || event.pointerType === 'mouse') return;
    touched = true;
    Layout();
  }, true);

  function Layout() {
    keys.hidden = !(started && touched);
    // Nothing beside the screen (a desktop's page, as it loads): not laid out, nor measured.
    side.hidden = keys.hidden && kept.hidden;
    const wide = innerWidth > innerHeight;
    document.body.classList.toggle('wide', wide);
    const top = bar.hidden ? 0 : bar.offsetHeight;
    document.body.style.paddingTop = top + 'px';
    let width = innerWidth, height = innerHeight - top;
    // The on-screen keys and the kept game's bar share the room beside the screen (none when both are hidden).
    const box = side.hidden ? { width: 0, height: 0 } : side.getBoundingClientRect();
    if (wide) width -= box.width; else height -= box.height;
    const ratio = devicePixelRatio || 1;
    let deviceWidth = Math.max(4, Math.floor(width * ratio)), deviceHeight = Math.max(3, Math.floor(height * ratio));
    if (deviceWidth * 3 > deviceHeight * 4) deviceWidth = Math.floor(deviceHeight * 4 / 3);
    else deviceHeight = Math.floor(deviceWidth * 3 / 4);
    const canvas = document.getElementById('screen');  // the one in place (page.js may give it a fresh one)
    canvas.style.width = deviceWidth / ratio + 'px';
    canvas.style.height = deviceHeight / ratio + 'px';
    if (Module.page) Module.page.view(deviceWidth, deviceHeight);
  }
  addEventListener('resize', Layout);
  // A phone turned on its side may tell only through the page's new size.
  if (typeof ResizeObserver === 'function') new ResizeObserver(() => Layout()).observe(document.documentElement);

  Layout();

  return {
    Start(sendKey, pasteText) { send = sendKey; paste = pasteText; started = true; Layout(); },
    Layout,
    // A key event of the page: whether the typing input will deliver it as text instead.
    Typed(event) {
      if (event.target !== typing) return false;
      // Ctrl and Alt forms insert nothing: they are keys (AltGr types characters).
      if ((event.ctrlKey || event.altKey || event.metaKey) && !event.getModifierState('AltGraph')) return false;
      return event.key === 'Backspace' || event.key === 'Unidentified' || event.key === 'Process' ||
             Array.from(event.key).length === 1;
    },
    // Whether a tap on the screen is a key: not while a line is typed, where Space would be typed.
    TapIsKey() { return lineInput === 0; },
    LineInput(kind) {
      lineInput = kind;
      typing.inputMode = lineModes[kind] || 'text';
    },
    Owns(target) { return keys.contains(target); },
  };
})();

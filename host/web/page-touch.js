// Playing with no physical keyboard: on-screen keys under the screen (beside it when the page
// is wider than tall), a text input that opens the phone's own keyboard, and a tap on the
// screen as Space. Every key goes through the page's key path as a DOM code and key, as a
// PC keyboard's would. The screen keeps its 4:3 shape at whole device pixels.
Module.touch = (() => {
  const canvas = document.getElementById('screen');
  const keys = document.getElementById('keys');
  const side = document.getElementById('side');
  const typing = document.getElementById('typing');
  const keyboardButton = document.getElementById('keyboard');
  // What the program reads in the line being typed: none, words or a number.
  const lineModes = ['text', 'text', 'numeric'];
  const sentinel = '\u200b';  // keeps something to delete, so Backspace is heard
  const touchDevice = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  let physicalKeySeen = false;
  let lineInput = 0;
  let send = () => false;  // the page's key path, given by page.js

  // The US layout's place of a typed character, so its scan code is the PC key's.
  function CodeOf(character) {
    if (/^[a-z]$/i.test(character)) return 'Key' + character.toUpperCase();
    if (/^[0-9]$/.test(character)) return 'Digit' + character;
    if (character === ' ') return 'Space';
    if (character === '.') return 'Period';
    if (character === '-') return 'Minus';
    return '';
  }
  function SendText(text) {
    for (const character of text) send(CodeOf(character), character);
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
  keyboardButton.addEventListener('click', () => { typing.focus(); typing.setSelectionRange(1, 1); });

  function Shown() { return touchDevice || !physicalKeySeen; }
  function Layout() {
    keys.hidden = !Shown();
    const wide = innerWidth > innerHeight;
    document.body.classList.toggle('wide', wide);
    let width = innerWidth, height = innerHeight;
    // The on-screen keys and the kept game's bar share the room beside the screen (none when both are hidden).
    const box = side.getBoundingClientRect();
    if (wide) width -= box.width; else height -= box.height;
    const ratio = devicePixelRatio || 1;
    let deviceWidth = Math.max(4, Math.floor(width * ratio)), deviceHeight = Math.max(3, Math.floor(height * ratio));
    if (deviceWidth * 3 > deviceHeight * 4) deviceWidth = Math.floor(deviceHeight * 4 / 3);
    else deviceHeight = Math.floor(deviceWidth * 3 / 4);
    canvas.style.width = deviceWidth / ratio + 'px';
    canvas.style.height = deviceHeight / ratio + 'px';
    if (typeof runtimeInitialized !== 'undefined' && runtimeInitialized) Module._numirax_view(deviceWidth, deviceHeight);
  }
  addEventListener('resize', Layout);
  // A phone turned on its side may tell only through the page's new size.
  if (typeof ResizeObserver === 'function') new ResizeObserver(() => Layout()).observe(document.documentElement);

  Layout();

  return {
    Start(sendKey) { send = sendKey; Layout(); },
    Layout,
    // A key event of the page: whether the typing input will deliver it as text instead.
    Typed(event) {
      if (event.target !== typing) return false;
      // Ctrl and Alt forms insert nothing: they are keys (AltGr types characters).
      if ((event.ctrlKey || event.altKey || event.metaKey) && !event.getModifierState('AltGraph')) return false;
      return event.key === 'Backspace' || event.key === 'Unidentified' || event.key === 'Process' ||
             Array.from(event.key).length === 1;
    },
    // A physical key: the on-screen keys go, unless this is a touch device.
    PhysicalKey(event) {
      if (physicalKeySeen || event.target === typing || event.key === 'Unidentified') return;
      physicalKeySeen = true;
      if (!touchDevice) Layout();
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

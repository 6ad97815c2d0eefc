// The page's half of the web host: the canvas, the keys, Web Audio, the page's visibility
// and the pause between runs. The program's half calls these as Module.page.
Module.noInitialRun = true;
Module.page = (() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const report = document.getElementById('report');
  const again = document.getElementById('again');

  let state = 'loading';  // loading, gate, running, ended, failed
  let wake = null;         // ends the sleep in progress
  let restart = null;      // ends the pause between runs
  let shown = null;        // ends the wait while the page is hidden

  function Say(text, withButton) {
    messageText.textContent = text;
    again.hidden = !withButton;
    message.hidden = false;
  }
  function Quiet() {
    message.hidden = true;
    report.textContent = '';
    report.hidden = true;
    canvas.focus();
  }

  // Sound: one square oscillator per tone, on the audio clock. Tones of one tune keep the
  // spacing the program gave them; a tune starts a little ahead of now.
  const level = 0.25;  // a full-scale square wave is painful
  const leadSeconds = 0.05;
  let audio = null;
  let offset = null;  // audio seconds minus real seconds of the tune in progress
  let chainEnd = 0;
  const voices = new Set();
  const scheduled = [];  // the latest tones, for tests

  function Audio() {
    if (!audio && typeof AudioContext === 'function') {
      try { audio = new AudioContext(); } catch (e) { audio = null; }
    }
    return audio;
  }
  function ResumeAudio() {
    const ctx = Audio();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume().catch(() => {});
  }
  function PlayTone(ctx, destination, hz, start, seconds) {
    const oscillator = ctx.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    const gain = ctx.createGain();
    gain.gain.value = level;
    oscillator.connect(gain).connect(destination);
    oscillator.start(start);
    oscillator.stop(start + seconds);
    return oscillator;
  }
  function AudioTimeOf(realMs) {
    return offset === null ? audio.currentTime : realMs / 1000 + offset;
  }

  function Tone(realMs, hz, seconds) {
    const ctx = Audio();
    if (!ctx || ctx.state !== 'running') return;  // no sound before the page may play it
    const now = ctx.currentTime;
    let start = offset === null ? -1 : realMs / 1000 + offset;
    if (start < now || chainEnd < now - 1) {
      offset = now + leadSeconds - realMs / 1000;
      start = now + leadSeconds;
    }
    const voice = { oscillator: PlayTone(ctx, ctx.destination, hz, start, seconds), start, stop: start + seconds };
    voice.oscillator.onended = () => voices.delete(voice);
    voices.add(voice);
    chainEnd = Math.max(chainEnd, voice.stop);
    scheduled.push({ hz, start, seconds });
    if (scheduled.length > 64) scheduled.shift();
  }

  // Cuts short whatever would still sound at `realMs`.
  function Silence(realMs) {
    if (!audio || voices.size === 0) return;
    const at = Math.max(AudioTimeOf(realMs), audio.currentTime);
    for (const voice of voices) {
      if (voice.start >= at) {
        voice.oscillator.disconnect();
        voices.delete(voice);
      } else if (voice.stop > at) {
        voice.oscillator.stop(at);
        voice.stop = at;
      }
    }
    chainEnd = Math.min(chainEnd, at);
  }

  // Keys: the program maps them; the browser keeps every key the game does not take.
  function SendKey(event) {
    const modifiers = (event.shiftKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.ctrlKey ? 4 : 0) |
                      (event.metaKey ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0);
    const code = Text(event.code), key = Text(event.key);
    const taken = Module._numirax_key(code, key, modifiers);
    Module._free(code);
    Module._free(key);
    return taken !== 0;
  }
  function Text(string) {
    const size = lengthBytesUTF8(string) + 1;
    const pointer = Module._malloc(size);
    stringToUTF8(string, pointer, size);
    return pointer;
  }
  const modifierKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'Dead']);

  window.addEventListener('keydown', (event) => {
    if (event.isComposing || event.target === again) return;
    ResumeAudio();
    if (state === 'gate' || state === 'ended') {
      if (modifierKeys.has(event.key) || /^F\d+$/.test(event.key) || event.metaKey) return;
      event.preventDefault();
      if (state === 'gate') Begin(); else Again();
      return;
    }
    if (state !== 'running') return;
    if (SendKey(event)) event.preventDefault();
    if (wake) wake();
  });
  canvas.addEventListener('pointerdown', () => { canvas.focus(); ResumeAudio(); if (state === 'gate') Begin(); });
  again.addEventListener('click', () => { ResumeAudio(); Again(); });

  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      if (audio && audio.state === 'running') audio.suspend().catch(() => {});
      if (wake) wake();
    } else {
      ResumeAudio();
      if (shown) { const done = shown; shown = null; done(); }
    }
  });

  function Begin() {
    state = 'running';
    Quiet();
    callMain([]);
  }
  function Again() {
    if (state !== 'ended' || !restart) return;
    state = 'running';
    Quiet();
    const done = restart;
    restart = null;
    done();
  }

  Module.onRuntimeInitialized = () => {
    const ctx = Audio();
    // Browsers let a page sound only after a key or a click; wait for one if this one may not.
    const ready = () => { if (state === 'loading') { if (ctx && ctx.state !== 'running') { state = 'gate'; Say('Appuyez sur une touche pour commencer.', false); } else Begin(); } };
    if (ctx && ctx.state !== 'running') {
      ctx.resume().then(ready, ready);
      setTimeout(ready, 100);
    } else {
      ready();
    }
  };
  Module.onAbort = (what) => {
    state = 'failed';
    Say('Le programme s\u2019est arrêté sur une erreur interne (' + what + '). Rechargez la page pour recommencer.', false);
  };

  return {
    firstFrameMs: null,
    scheduled,
    PlayTone,
    get state() { return state; },
    get audioState() { return audio ? audio.state : 'none'; },

    draw(pixels, width, height, x, y, w, h) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      const data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
      context.putImageData(new ImageData(data, width, height), 0, 0, x, y, w, h);
      if (this.firstFrameMs === null) this.firstFrameMs = performance.now();
    },
    sleep(ms, untilKey) {
      return new Promise((resolve) => {
        const timer = setTimeout(() => done(), ms);
        const done = () => { clearTimeout(timer); wake = null; resolve(); };
        wake = untilKey ? done : () => {};
        if (document.hidden) done();
      });
    },
    hidden() { return document.hidden; },
    awaitVisible() {
      return new Promise((resolve) => { if (!document.hidden) resolve(); else shown = resolve; });
    },
    rewound() { offset = null; },
    tone: Tone,
    silence: Silence,
    report(text) {
      report.textContent += text;
      report.hidden = false;
    },
    awaitRestart() {
      state = 'ended';
      Say('Fin du programme. Appuyez sur une touche pour le relancer.', true);
      return new Promise((resolve) => { restart = resolve; });
    },

    // For tests and for copying: the screen as text and the frame on the canvas.
    screenText() { return state === 'loading' ? '' : UTF8ToString(Module._numirax_screen_text()); },
    frameDump() {
      const length = Module._malloc(4);
      const pointer = Module._numirax_frame_dump(length);
      const bytes = HEAPU8.slice(pointer, pointer + HEAP32[length >> 2]);
      Module._free(length);
      return bytes;
    },
  };
})();

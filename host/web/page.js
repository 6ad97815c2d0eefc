// The page's half of the web host: the canvas, the keys, Web Audio, the page's visibility
// and the pause between runs. The program's half calls these as Module.page. Each run of the
// program is an instance of the module of its own (the toolchain's factory, Numirax, makes
// one), which starts on the screen the last one left.
Module.page = (() => {
  let canvas = document.getElementById('screen');
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const report = document.getElementById('report');
  const again = document.getElementById('again');
  const leave = document.getElementById('leave');

  let state = 'loading';  // loading, gate, running, ended, starting (the next run), failed
  let wake = null;         // ends the sleep in progress
  let shown = null;        // ends the wait while the page is hidden (or the run held)
  let held = true;         // the first run waits: the page does not know yet whether it may sound
  let run = null;          // the instance of the module that runs the game
  let ready = false;       // its runtime is up
  let lastScreen = new Uint8Array(0);  // the screen the last run left, as it gave it
  let viewSize = [0, 0];   // the canvas's size in device pixels

  function Say(text, withButton) {
    messageText.textContent = text;
    again.hidden = !withButton;
    message.hidden = false;
    Reveal();
  }
  // The page on show, with the game's focus (see the page's style: hidden until its first frame).
  function Reveal() {
    if (!document.body.classList.contains('loading')) return;
    document.body.classList.remove('loading');
    canvas.focus();
  }
  function Quiet() {
    message.hidden = true;
    report.textContent = '';
    report.hidden = true;
    if (!document.body.classList.contains('loading')) canvas.focus();  // else once it shows
  }

  // Sound: the program's tone synthesis renders the samples at the context's rate, and each
  // run of them plays from its place on the stream: stream sample 0 is at the real time the
  // program gave, so the tune keeps to the screen. A context left running costs CPU even in
  // silence, so once nothing has sounded for a moment it is suspended, and woken by the next run.
  const idleMs = 500;
  let audio = null;
  let zeroMs = 0;        // the real time of stream sample 0
  let zeroFrame = 0;     // its audio frame
  let idle = false;      // suspended by the page itself while nothing sounds
  let idleTimer = null;
  let waking = null;     // the resume in progress
  let pending = [];      // runs handed over while the context wakes
  const sources = new Set();
  const heard = [];      // the latest runs scheduled, for tests

  function Audio() {
    if (!audio && typeof AudioContext === 'function') {
      try { audio = new AudioContext(); } catch (e) { audio = null; }
    }
    return audio;
  }
  function ResumeAudio() {
    const ctx = Audio();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume().then(Woken, () => {});
  }
  // Running again: the stream's place on the audio clock, which stood still, and the runs
  // that waited. Should waking have taken longer than the lead the program gives a tune, the
  // tune comes that much later rather than losing its start (by a quarter second at most: a
  // wake that waited for a key is not worth a tune out of step).
  function Woken() {
    waking = null;
    if (audio.state !== 'running') return;
    idle = false;
    PlaceStream();
    if (pending.length) {
      const soonest = Math.ceil((audio.currentTime + 0.01) * audio.sampleRate);
      zeroFrame += Math.min(Math.max(0, soonest - (zeroFrame + pending[0].first)), audio.sampleRate / 4);
    }
    const waiting = pending;
    pending = [];
    for (const run of waiting) Schedule(run.samples, run.first);
    ArmSuspend();
  }
  // Arms the timer that suspends the context once nothing has sounded for idleMs.
  function ArmSuspend() {
    clearTimeout(idleTimer);
    idleTimer = null;
    if (sources.size || pending.length) return;
    idleTimer = setTimeout(() => {
      idleTimer = null;
      if (sources.size || pending.length || audio.state !== 'running') return;
      idle = true;
      audio.suspend().catch(() => {});
      for (const callback of quietWaiters.splice(0)) callback();
    }, idleMs);
  }
  // Work that could make the sound stutter waits for the first silence (or runs now, without sound).
  const quietWaiters = [];
  function WhenQuiet(callback) {
    if (audio || (held && typeof AudioContext === 'function')) quietWaiters.push(callback); else callback();
  }
  // Plays 16-bit `samples` from audio time `when` on `ctx`; if that time is past, from where
  // the run would be by now.
  function PlaySamples(ctx, destination, samples, when) {
    const buffer = ctx.createBuffer(1, samples.length, ctx.sampleRate);
    const channel = buffer.getChannelData(0);
    for (let i = 0; i < samples.length; ++i) channel[i] = samples[i] / 32768;
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(destination);
    const late = ctx.currentTime - when;
    if (late > 0) source.start(ctx.currentTime, late); else source.start(when);
    return source;
  }
  function PlaceStream() {
    zeroFrame = Math.round((audio.currentTime + (zeroMs - performance.now()) / 1000) * audio.sampleRate);
  }
  function AudioRate() {
    return audio && !document.hidden && (audio.state === 'running' || idle) ? audio.sampleRate : 0;
  }
  function AudioStart(realMs) {
    zeroMs = realMs;
    if (audio.state === 'running') PlaceStream();
  }
  function Schedule(samples, first) {
    const frame = zeroFrame + first;
    const source = PlaySamples(audio, audio.destination, samples, frame / audio.sampleRate);
    sources.add(source);
    source.onended = () => { sources.delete(source); ArmSuspend(); };
    heard.push({ frame, samples });
    if (heard.length > 64) heard.shift();
  }
  function Play(heap, pointer, count, first) {
    if (!audio) return;
    const samples = heap.slice(pointer >> 1, (pointer >> 1) + count);
    clearTimeout(idleTimer);
    idleTimer = null;
    if (audio.state === 'running' && !idle && !waking) {
      Schedule(samples, first);
      return;
    }
    pending.push({ samples, first });
    if (!waking && !document.hidden) waking = audio.resume().then(Woken, () => { waking = null; });
  }
  function AudioStop() {
    for (const source of sources) {
      source.onended = null;
      try { source.stop(); } catch (e) {}
      source.disconnect();
    }
    sources.clear();
    pending = [];
    if (audio) ArmSuspend();
  }

  // Drawing. With WebGL2 the program hands over the picture's palette indexes (only the rows
  // that changed) and its palette, and the shader scales them with the scaler's own taps and
  // rounding, so the picture is the one the 2D canvas would get, scaled by the program. The
  // first frame is drawn in 2D: a WebGL2 context takes some milliseconds to make, and more on a
  // cold GPU, so it is made once that frame is up, on a canvas of its own that then takes the
  // 2D one's place. A lost context gives way to a fresh canvas drawn in 2D.
  let gl = null, context = null, shape, view;
  const glsl = '#version 300 es\nprecision highp int;';
  // i: the picture's indexes, c: its colours, s: its size, v: the view's. T is a view pixel's tap
  // along one axis, as SharpScaler makes it: picture pixels x and y, z/256 of y; M mixes as it
  // does (its a x (256 - w) + b x w, rounded, is a + (b - a) x w, rounded down: a x 256 is whole).
  const shaders = [glsl + 'void main(){gl_Position=vec4(gl_VertexID%2*4-1,gl_VertexID/2*4-1,0,1);}', glsl + `uniform highp usampler2D i,c;uniform ivec2 v;out highp vec4 o;ivec3 T(int j,int p,int n){int m=2*n,e=(2*j+1)*p,k=e/m,d=e%m,h=n<p?n:min(p,n-p);if(d<h&&k>0){k--;d+=m;}return d>m-h&&k<p-1?ivec3(k,k+1,(256*(d-m+h)+h)/(2*h)):ivec3(k,k,0);}ivec4 A(int x,int y){return ivec4(texelFetch(c,ivec2(texelFetch(i,ivec2(x,y),0).r,0),0));}ivec4 M(ivec4 a,ivec4 b,int w){return a+((b-a)*w+128>>8);}void main(){ivec2 f=ivec2(gl_FragCoord.xy),s=textureSize(i,0);ivec3 x=T(f.x,s.x,v.x),y=T(v.y-1-f.y,s.y,v.y);o=vec4(M(M(A(x.x,y.x),A(x.y,y.x),x.z),M(A(x.x,y.y),A(x.y,y.y),x.z),y.z))/255.;}`];
  function StartGl() {
    const fresh = canvas.cloneNode();
    gl = fresh.getContext('webgl2', { antialias: false });
    if (!gl) return;
    const gpu = gl.getExtension('WEBGL_debug_renderer_info'), program = gl.createProgram();
    shaders.forEach((source, i) => {
      const shader = gl.createShader(gl.VERTEX_SHADER - i);  // FRAGMENT_SHADER is the one below
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      gl.attachShader(program, shader);
    });
    gl.linkProgram(program);
    // A shader this browser cannot build, or a renderer that draws on the CPU, redrawing every
    // pixel of every frame there (the program's own scaler redraws only what changed): in 2D.
    if (!gl.getProgramParameter(program, gl.LINK_STATUS) ||
        gpu && /SwiftShader|llvmpipe/.test(gl.getParameter(gpu.UNMASKED_RENDERER_WEBGL))) return void (gl = null);
    gl.useProgram(program);
    view = gl.getUniformLocation(program, 'v');
    // The picture on texture unit 0, the palette on 1.
    gl.uniform1i(gl.getUniformLocation(program, 'c'), 1);
    for (const unit of [1, 0]) {
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    }
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    fresh.addEventListener('webglcontextlost', In2d);
    Replace(fresh);
    // The whole picture again, on the GPU.
    if (ready) run._numirax_view(...viewSize);
  }
  // A lost context: a fresh canvas, drawn in 2D.
  function In2d() {
    gl = null;
    Replace(canvas.cloneNode());
  }
  // `fresh` in the place of the canvas, with its attributes and its focus.
  function Replace(fresh) {
    const old = canvas, focused = document.activeElement === old;
    canvas = fresh;
    context = null;
    Listen();
    old.replaceWith(canvas);
    if (focused) canvas.focus();
    Module.touch.Layout();
  }
  function Draw(heap, pixels, width, height, x, y, w, h, palette) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (!gl) {
      context = context || canvas.getContext('2d', { alpha: false });
      context.putImageData(new ImageData(new Uint8ClampedArray(heap.buffer, pixels, w * h * 4), w, h), x, y);
    } else {
      gl.activeTexture(gl.TEXTURE1);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8UI, 256, 1, 0, gl.RGBA_INTEGER, gl.UNSIGNED_BYTE, heap.subarray(palette, palette + 1024));
      gl.activeTexture(gl.TEXTURE0);
      // Here the picture is w x x, and y..y+h-1 the rows that changed.
      if (shape !== w * 4096 + x) {
        shape = w * 4096 + x;
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.R8UI, w, x, 0, gl.RED_INTEGER, gl.UNSIGNED_BYTE, null);
      }
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, y, w, h, gl.RED_INTEGER, gl.UNSIGNED_BYTE, heap.subarray(pixels, pixels + w * h));
      gl.uniform2i(view, width, height);
      gl.viewport(0, 0, width, height);
      gl.drawArrays(gl.TRIANGLES, 0, 3);
    }
    if (Module.page.firstFrameMs === null) {
      Module.page.firstFrameMs = performance.now();
      if (window.pageLoad) pageLoad.Started();
      Reveal();
      Module.reading.Start();
      setTimeout(StartGl);
    }
  }
  // A new pixel density at the same CSS size (another monitor, a zoom) fires no resize: the
  // screen is laid out again at the new one, heard where the browser tells it (a query of the
  // density), else seen at the program's next wake.
  let density;
  function Density() {
    if (density && density.matches) return;
    if (density) Module.touch.Layout();
    density = matchMedia(`(resolution: ${devicePixelRatio}dppx)`);
    density.onchange = Density;
  }
  Density();

  // Keys: the program maps them; the browser keeps every key the game does not take.
  // PressKey is the one way a key reaches the game, from the keyboard or from anything on the
  // page that stands for a key: `code` and `key` as a keydown gives them ('ArrowUp' and
  // 'ArrowUp', 'KeyA' and 'a'), modifiers 1 Shift, 2 Alt, 4 Ctrl, 8 the system key, 16 AltGr.
  // It says whether the game took the key.
  function PressKey(code, key, modifiers) {
    const codeText = Text(code), keyText = Text(key);
    const taken = run._numirax_key(codeText, keyText, modifiers);
    run._free(codeText);
    run._free(keyText);
    return taken !== 0;
  }
  function SendKey(event) {
    const modifiers = (event.shiftKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.ctrlKey ? 4 : 0) |
                      (event.metaKey ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0);
    return PressKey(event.code, event.key, modifiers);
  }
  // A key of the on-screen keys, the phone's keyboard or a tap: as a key event would act.
  function TouchKey(code, key) {
    ResumeAudio();
    if (state === 'gate') Release();
    else if (state === 'ended') Again();
    else if (state === 'running') {
      PressKey(code, key, 0);
      if (wake) wake();
    }
  }
  // Text pasted or inserted at once: the game takes it as it takes keys, not as keys typed ahead.
  function PasteText(text) {
    ResumeAudio();
    if (state !== 'running') return;
    const pointer = Text(text);
    run._numirax_paste(pointer);
    run._free(pointer);
    if (wake) wake();
  }
  function Text(string) {
    const size = run.lengthBytesUTF8(string) + 1;
    const pointer = run._malloc(size);
    run.stringToUTF8(string, pointer, size);
    return pointer;
  }
  const modifierKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'Dead']);

  // The game takes Tab, so a key it never sees leads out of it: Alt+Up, an extended key that
  // every screen drops. Outside the game, keys are the browser's again.
  function WayOut(event) {
    if (event.key !== 'ArrowUp' || !event.altKey || event.ctrlKey || event.shiftKey || event.metaKey) return false;
    event.preventDefault();
    leave.focus();
    return true;
  }
  leave.addEventListener('click', () => canvas.focus());

  window.addEventListener('keydown', (event) => {
    // The page's own buttons (Recommencer, Revenir au jeu, a new build's) keep their keys.
    const ownButton = event.target instanceof HTMLButtonElement && !Module.touch.Owns(event.target);
    if (event.isComposing || ownButton || Module.touch.Typed(event)) return;
    if (WayOut(event)) return;
    // A focused on-screen key acts on its own click.
    if (Module.touch.Owns(event.target) && (event.key === 'Enter' || event.key === ' ')) return;
    ResumeAudio();
    if (state === 'gate' || state === 'ended') {
      if (modifierKeys.has(event.key) || /^F\d+$/.test(event.key) || event.metaKey) return;
      event.preventDefault();
      if (state === 'gate') Release(); else Again();
      return;
    }
    if (state !== 'running') return;
    if (SendKey(event)) event.preventDefault();
    if (wake) wake();
  });
  function Pointed() {
    canvas.focus();
    ResumeAudio();
    if (state === 'gate') Release();
    else if (state === 'running' && Module.touch.TapIsKey()) TouchKey('Space', ' ');
  }
  // The canvas's own events: a tap or a click, and a clipboard's paste while the game has the
  // focus (the typing input has its own, as text). Listened to again on a fresh canvas.
  function Pasted(event) {
    event.preventDefault();
    PasteText(event.clipboardData.getData('text/plain'));
  }
  function Listen() {
    canvas.addEventListener('pointerdown', Pointed);
    canvas.addEventListener('paste', Pasted);
  }
  Listen();
  again.addEventListener('click', () => { ResumeAudio(); Again(); });

  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      if (audio && audio.state === 'running') audio.suspend().catch(() => {});
      if (wake) wake();
    } else {
      ResumeAudio();
      WaitOver();
    }
  });
  // The wait of a run while the page was hidden or the run held ends once neither is so.
  function WaitOver() {
    if (!shown || document.hidden || held) return;
    const done = shown;
    shown = null;
    done();
  }

  // Browsers let a page sound only after a key or a click. The first run starts at once and
  // its first wait holds while the page asks for sound (making the AudioContext takes a moment
  // that the first frame does not wait for): where the page may not sound, until a key.
  function Decide() {
    const ctx = Audio();
    if (!ctx) for (const callback of quietWaiters.splice(0)) callback();
    const go = () => {
      if (!held || state === 'gate') return;  // once asked, a key answers
      if (state === 'running' && ctx && ctx.state !== 'running') {
        state = 'gate';
        Say('Appuyez sur une touche pour commencer.', false);
      } else {
        Release();
      }
    };
    if (ctx && ctx.state !== 'running') {
      ctx.resume().then(go, go);
      setTimeout(go, 100);
    } else {
      go();
    }
  }
  function Release() {
    held = false;
    if (state === 'gate') {
      state = 'running';
      Quiet();
    }
    WaitOver();
  }

  function Begin() {
    state = 'running';
    Quiet();
    // Once the run is up to its first wait (past its first frame, if it makes one).
    if (held) setTimeout(Decide);
    run.callMain([]);
  }
  // The next run, in a fresh instance: the last one's memory goes with it.
  function Again() {
    if (state !== 'ended') return;
    state = 'starting';
    Quiet();
    Module.share.newRun();
    NewRun();
  }

  // An instance of the module, from the module compiled once as the page loaded (whose fetch
  // answers for the loading's failures, as the toolchain's own loading would word them). Made
  // at once, in the same task as the run's start: the module is small enough for that.
  function Instantiate(imports, receive) {
    pageLoad.module.then((module) => new WebAssembly.Instance(module, imports)).then(receive, Aborted);
    return {};
  }
  function NewRun() {
    ready = false;
    run = Object.assign(Object.create(Module), {
      noInitialRun: true, instantiateWasm: Instantiate, onRuntimeInitialized: Initialized, onAbort: Aborted });
    Numirax(run).catch(() => {});  // an abort says so itself, in Aborted
  }
  function Initialized() {
    ready = true;
    run._numirax_view(...viewSize);
    if (state === 'starting') return Begin();
    leave.hidden = false;
    Module.touch.Start(TouchKey, PasteText);
    if (state === 'loading' && !(window.pageLoad && pageLoad.failed)) Begin();
  }
  // Before its first frame the program has not started: the page failed to load, and says why.
  function Aborted(what) {
    state = 'failed';
    if (Module.page.firstFrameMs === null && window.pageLoad) {
      pageLoad.Fail(what);
      return;
    }
    // The toolchain's own words stay in the console, for whoever looks there; the player is told in French.
    console.error(what);
    document.body.classList.add('failed');
    Say('Le programme s\u2019est arrêté sur une erreur interne. Rechargez la page pour recommencer.', false);
  }
  // Not where the page cannot load.
  if (!(window.pageLoad && pageLoad.failed)) NewRun();

  return {
    whenQuiet: WhenQuiet,
    firstFrameMs: null,
    heard,
    get state() { return state; },
    get audioState() { return audio ? audio.state : 'none'; },

    draw: Draw,
    gpu: () => !!gl,
    sleep(ms, untilKey) {
      Density();
      return new Promise((resolve) => {
        // Whole milliseconds: a browser cuts a timer's fraction off, and a wake that early is
        // one more sleep before the frame.
        const timer = setTimeout(() => done(), Math.ceil(ms));
        const done = () => { clearTimeout(timer); wake = null; resolve(); };
        wake = untilKey ? done : () => {};
        if (document.hidden || held) done();
      });
    },
    say(text, newScreen) { Module.reading.Say(text, newScreen); },
    mirror(text) { Module.reading.Mirror(text); },
    lineInput(kind) { Module.touch.LineInput(kind); },
    hidden() { return document.hidden || held; },
    awaitVisible() {
      return new Promise((resolve) => {
        shown = resolve;
        WaitOver();
      });
    },
    audioRate: AudioRate,
    audioStart: AudioStart,
    play: Play,
    audioStop: AudioStop,
    report(text) {
      report.textContent += text;
      report.hidden = false;
    },
    // The run is over: this instance waits for ever, and the next run is another's.
    ended(screen) {
      lastScreen = screen;
      state = 'ended';
      Say('Fin du programme. Appuyez sur une touche pour le relancer.', true);
      return new Promise(() => {});
    },
    lastScreen(into) {
      into.set(lastScreen.subarray(0, into.length));
      return Math.min(into.length, lastScreen.length);
    },
    view(width, height) {
      viewSize = [width, height];
      if (ready) run._numirax_view(width, height);
    },
    get run() { return run; },
    recordLine() { return run.UTF8ToString(run._numirax_record_line()); },

    // For tests and for copying: the screen as text and the frame on the canvas.
    screenText() { return state === 'loading' || !ready ? '' : run.UTF8ToString(run._numirax_screen_text()); },
    frameDump() {
      const length = run._malloc(4);
      const pointer = run._numirax_frame_dump(length);
      const bytes = run.HEAPU8.slice(pointer, pointer + run.HEAP32[length >> 2]);
      run._free(length);
      return bytes;
    },
  };
})();

// After one visit the page plays offline: the service worker (sw.js) keeps its files. It comes
// once the game first falls silent, so that fetching the files again for it never makes a tune
// stutter. A new build waits while pages of this one are open: the page says so, and its button
// lets the new build take over, which moves every page of the game onto it; each then reloads.
// A page left open asks for a new build when it is shown again, and every hour.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  const worker = navigator.serviceWorker, bar = document.getElementById('update');
  Module.page.whenQuiet(() => worker.register('sw.js').catch((error) => console.warn('service worker', error)));
  worker.ready.then((registration) => {
    const Waiting = () => {
      if (!registration.waiting || !worker.controller) return;
      bar.hidden = false;
      Module.touch.Layout();
    };
    registration.addEventListener('updatefound', () => registration.installing.addEventListener('statechange', Waiting));
    Waiting();
    bar.querySelector('button').addEventListener('click', () => { if (registration.waiting) registration.waiting.postMessage('update'); });
    const Check = () => registration.update().catch(() => {});
    document.addEventListener('visibilitychange', () => document.hidden || Check());
    setInterval(Check, 3600000);
  });
  worker.addEventListener('controllerchange', () => location.reload());
}

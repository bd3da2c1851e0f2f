// The page's glue around the game (linked ahead of emcc's runtime): the save folder on IndexedDB, the
// copies to it, the sound context, and the game's command line from the address.

// ?args=--fresh+--seed+3 gives the game a command line, as on the desktop.
Module.arguments = Module.arguments || [];
if (typeof location !== 'undefined') {
  const args = new URLSearchParams(location.search).get('args');
  if (args) Module.arguments = args.split(/\s+/).filter(Boolean);
}

// Every log line of the game goes to the console as it is; only real failures are console errors.
Module.print = Module.print || ((text) => console.log(text));
Module.printErr = Module.printErr || ((text) => console.log(text));

// The save folder lives in memory (SQLite's files) and is copied to IndexedDB whole. It is read in
// before main runs, so the game starts from what was kept.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  // One tab at a time: a second one would play from its own copy of the save and overwrite the first's
  // progress with it. The lock is held until the page goes away; a reload waits the moment it takes the
  // page before it to let go.
  if (typeof navigator !== 'undefined' && navigator.locks) {
    addRunDependency('starwreck-lock');
    const giveUp = new AbortController();
    const timer = setTimeout(() => giveUp.abort(), 3000);
    navigator.locks
      .request('starwreck-save', { signal: giveUp.signal }, () => {
        clearTimeout(timer);
        removeRunDependency('starwreck-lock');
        return new Promise(() => {});
      })
      .catch(() => {
        const line = 'Starwreck is already open in another tab or window of this browser: play on there.';
        console.warn(line);
        if (Module.starwreckFailed) Module.starwreckFailed(line);
      });
  }
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('starwreck-save');
  FS.syncfs(true, (error) => {
    Module.starwreckSaveKept = !error;
    if (error) console.warn('Starwreck: the saved game could not be read from IndexedDB:', error);
    removeRunDependency('starwreck-save');
  });
});

// One copy to IndexedDB at a time; asked for during one, another follows it, so the last save always
// lands. IDBFS writes a copy in a single IndexedDB transaction: a tab closed in the middle keeps the
// copy before it.
Module.starwreckSyncs = 0;
Module.starwreckSync = (() => {
  let busy = false;
  let again = false;
  const run = () => {
    busy = true;
    FS.syncfs(false, (error) => {
      busy = false;
      if (error) console.warn('Starwreck: the game could not be copied to IndexedDB:', error);
      else Module.starwreckSyncs++;
      if (again) {
        again = false;
        run();
      }
    });
  };
  // Leaving the page is urgent: no copy queued behind a running one would ever start, so a second one
  // starts beside it (IDBFS allows that; it only does extra work).
  return (urgent) => {
    if (!Module.starwreckSaveKept) return;
    if (busy && !urgent) again = true;
    else run();
  };
})();

if (typeof window !== 'undefined') {
  // Leaving the page (closing the tab, reloading, navigating away): save and copy now.
  window.addEventListener('pagehide', () => {
    if (Module.calledRun && Module._starwreck_page_hidden) Module._starwreck_page_hidden();
  });
}

// The sound: a processing node pulls the game's mixer (mono float) into the context. Browsers start a
// context only after a press, a touch or a key: the first one resumes it.
Module.starwreckAudio = {
  context: null,
  node: null,
  buffer: 0,
  held: false,
  open(sampleRate, frames) {
    const Context = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
    if (!Context) return 0;
    try {
      this.context = new Context({ sampleRate });
    } catch (e) {
      this.context = new Context();
    }
    const context = this.context;
    this.buffer = Module._malloc(frames * 4);
    this.node = context.createScriptProcessor(frames, 0, 1);
    this.node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      Module._starwreck_audio_render(this.buffer, out.length);
      out.set(HEAPF32.subarray(this.buffer >> 2, (this.buffer >> 2) + out.length));
    };
    this.node.connect(context.destination);
    const start = () => {
      if (!this.held && context.state !== 'running') context.resume();
    };
    for (const type of ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'])
      window.addEventListener(type, start, { capture: true, passive: true });
    return context.sampleRate;
  },
  hold(held) {
    this.held = !!held;
    if (!this.context) return;
    if (held) this.context.suspend();
    else this.context.resume();
  },
  close() {
    if (this.node) this.node.disconnect();
    if (this.context) this.context.close();
    if (this.buffer) Module._free(this.buffer);
    this.context = this.node = null;
    this.buffer = 0;
  },
};

// The game's state as an object, for tests and the curious.
Module.starwreckState = () => JSON.parse(UTF8ToString(Module._starwreck_state()));

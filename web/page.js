// The page that runs the game: it takes the game's lock (one tab at a time), downloads the game and
// its asset pack with a loading bar, brings the saved settings back from IndexedDB, and then drives
// the game's host (web/WebMain.cpp) from the browser's events: animation frames, pointers, Escape,
// the page hidden and shown, the canvas's size. Every failure ends in one plain sentence on the page.
//
// Query parameters, for tests and for developers: `seed=N` seeds the game's random numbers (default
// 1); `manual` runs no frame by itself: gardenPage.step(n) runs n frames of exactly 1/60 s.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const manual = params.has('manual');
  const seed = Math.max(0, Math.min(0xffffffff, Number.parseInt(params.get('seed') || '1', 10) || 0));
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const loadingText = document.getElementById('loading-text');
  const message = document.getElementById('message');
  const notice = document.getElementById('notice');
  const DATA_DIR = '/data';

  const page = {
    state: 'starting', // starting, loading, running, ended, failed
    error: null,
    saves: 0,          // finished copies of the settings into IndexedDB
    syncing: false,
    storageRefused: false,
    clock: 0,          // the last frame's time in milliseconds
    frames: 0,
    contextsRestored: 0,
    persist,
    step,
    status,
  };
  window.gardenPage = page;

  function fail(sentence) {
    if (page.state === 'failed') {
      return;
    }
    page.state = 'failed';
    page.error = sentence;
    loading.hidden = true;
    message.textContent = sentence;
    message.hidden = false;
  }

  function warn(sentence) {
    notice.textContent = sentence;
    notice.hidden = false;
  }

  function status() {
    const M = window.Module;
    if (page.state !== 'running' && page.state !== 'ended') {
      return {state: page.state, error: page.error};
    }
    return Object.assign({state: page.state, frames: page.frames, saves: page.saves, syncing: page.syncing},
      JSON.parse(M.UTF8ToString(M._gs_web_state())));
  }

  // ---- the saved settings: a folder kept in IndexedDB ----

  function mountStore() {
    const M = window.Module;
    M.FS.mkdir(DATA_DIR);
    try {
      M.FS.mount(M.IDBFS, {}, DATA_DIR);
    } catch (e) {
      refuseStorage();
      return;
    }
    M.addRunDependency('settings');
    M.FS.syncfs(true, (error) => {
      if (error) {
        refuseStorage();
      }
      M.removeRunDependency('settings');
    });
  }

  function refuseStorage() {
    page.storageRefused = true;
    warn('The browser refused to store the game\'s progress, so nothing will be kept after this visit.');
  }

  // Copies the settings folder into IndexedDB; a copy asked for during another runs after it.
  let again = false;
  function persist() {
    if (page.storageRefused || !window.Module || !window.Module.FS) {
      return;
    }
    if (page.syncing) {
      again = true;
      return;
    }
    page.syncing = true;
    window.Module.FS.syncfs(false, (error) => {
      page.syncing = false;
      if (error) {
        refuseStorage();
        return;
      }
      page.saves++;
      if (again) {
        again = false;
        persist();
      }
    });
  }

  // ---- the canvas: its size in device pixels ----

  function surfaceSize() {
    const ratio = window.devicePixelRatio || 1;
    const rect = canvas.getBoundingClientRect();
    return [Math.max(1, Math.round(rect.width * ratio)), Math.max(1, Math.round(rect.height * ratio))];
  }

  function fitCanvas() {
    const [width, height] = surfaceSize();
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      if (page.state === 'running') {
        window.Module._gs_web_resize(width, height);
      }
    }
  }

  // ---- frames ----

  function frame(milliseconds) {
    const running = window.Module._gs_web_frame(milliseconds) !== 0;
    page.frames++;
    page.clock = milliseconds;
    if (!running) {
      page.state = 'ended';
      message.textContent = 'The game has ended. Reload the page to play again.';
      message.hidden = false;
    }
    return running;
  }

  // One animation frame asked for at a time (a hidden page's pending frame comes when it is shown).
  let pendingFrame = 0;
  let ratio = window.devicePixelRatio || 1;
  function schedule() {
    if (pendingFrame === 0 && !manual && page.state === 'running') {
      pendingFrame = requestAnimationFrame(tick);
    }
  }

  function tick(milliseconds) {
    pendingFrame = 0;
    if ((window.devicePixelRatio || 1) !== ratio) {
      ratio = window.devicePixelRatio || 1; // moved to another screen: the surface's size changes
      fitCanvas();
    }
    if (page.state === 'running' && frame(milliseconds)) {
      schedule();
    }
  }

  function step(count) {
    for (let i = 0; i < count && page.state === 'running'; i++) {
      frame(page.clock + 1000 / 60);
    }
    return status();
  }

  // ---- input ----

  function canvasPoint(event) {
    const rect = canvas.getBoundingClientRect();
    return [(event.clientX - rect.left) * canvas.width / rect.width,
            (event.clientY - rect.top) * canvas.height / rect.height];
  }

  function listen() {
    const kinds = {pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3};
    for (const type of Object.keys(kinds)) {
      canvas.addEventListener(type, (event) => {
        if (page.state !== 'running') {
          return;
        }
        event.preventDefault();
        if (type === 'pointerdown') {
          window.gardenAudio.unlock();
          canvas.focus();
          if (canvas.setPointerCapture) {
            try {
              canvas.setPointerCapture(event.pointerId);
            } catch (e) {
              // a pointer the browser no longer knows: its events still come
            }
          }
        }
        const [x, y] = canvasPoint(event);
        window.Module._gs_web_pointer(kinds[type], event.pointerId, x, y);
      });
    }
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    document.addEventListener('keydown', () => window.gardenAudio.unlock());
    document.addEventListener('keyup', (event) => {
      if (event.key === 'Escape' && page.state === 'running') {
        event.preventDefault();
        window.Module._gs_web_back_key();
      }
    });
    document.addEventListener('visibilitychange', () => {
      if (page.state === 'running') {
        window.Module._gs_web_visible(document.visibilityState === 'visible' ? 1 : 0);
        schedule();
      }
    });
    window.addEventListener('resize', fitCanvas);
    canvas.addEventListener('webglcontextrestored', () => page.contextsRestored++);
  }

  // ---- start ----

  function begin() {
    fitCanvas();
    const [width, height] = [canvas.width, canvas.height];
    const result = window.Module._gs_web_start(width, height, seed);
    if (result === 1) {
      fail('This browser cannot show the game because WebGL is not available.');
      return;
    }
    if (result !== 0) {
      fail('The game could not start; reload the page to try again.');
      return;
    }
    loading.hidden = true;
    page.state = 'running';
    listen();
    if (document.visibilityState !== 'visible') {
      window.Module._gs_web_visible(0);
    }
    schedule();
  }

  function progress(text) {
    const match = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (match && Number(match[2]) > 0) {
      const fraction = Math.min(1, Number(match[1]) / Number(match[2]));
      fill.style.width = (fraction * 100).toFixed(1) + '%';
      loadingText.textContent = 'Loading the game… ' + Math.round(fraction * 100) + ' %';
    }
  }

  function load() {
    page.state = 'loading';
    const probe = document.createElement('canvas').getContext('webgl');
    if (!probe) {
      fail('This browser cannot show the game because WebGL is not available.');
      return;
    }
    window.Module = {
      canvas,
      preRun: [mountStore],
      onRuntimeInitialized: begin,
      setStatus: progress,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      // While loading, the likely cause is a file that did not arrive (or arrived damaged).
      onAbort: () => fail(page.state === 'loading'
        ? 'The game\'s files could not be downloaded; check the connection and reload the page.'
        : 'The game stopped because of an error; reload the page to try again.'),
    };
    window.addEventListener('error', (event) => {
      const text = String(event.message || '');
      if (page.state === 'loading') {
        fail(/NetworkError|Not Found|: http/i.test(text)
          ? 'The game\'s files could not be downloaded; check the connection and reload the page.'
          : 'The game could not start; reload the page to try again.');
      }
    });
    const script = document.createElement('script');
    script.src = 'garden-siege.js';
    script.onerror = () => fail('The game\'s files could not be downloaded; check the connection and reload the page.');
    document.body.appendChild(script);
  }

  // One tab at a time: a second one would share, and overwrite, the first one's store.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('garden-siege', {ifAvailable: true}, (lock) => {
      if (lock === null) {
        fail('Garden Siege is already open in another tab; close it there to play here.');
        return undefined;
      }
      load();
      return new Promise(() => {}); // held for the life of the page
    }).catch(() => load());
  } else {
    load();
  }
})();

// The page around the game: hands the canvas and the options to the program, unlocks
// sound at the first touch, runs the game's frame inside release handlers (so a link
// opened by a click opens inside the user's gesture), goes full screen after the first
// tap, keeps the game's events for tests (?events=1), brings the picture back after a
// lost WebGL context, and registers the offline cache once the game is playing.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');

  // Program options from the address: ?events=1 keeps the events, ?seed=N fixes the
  // random pictures, ?start-times=1 prints how long each part of the start took (on the
  // console, once the first frame is shown). Nothing else from the address reaches the
  // program.
  const args = [];
  if (params.get('start-times') === '1') args.push('--start-times');
  const keepEvents = params.get('events') === '1';
  if (keepEvents) {
    args.push('--events');
    window.gameEvents = [];
  }
  if (/^\d{1,18}$/.test(params.get('seed') || '')) args.push('--seed', params.get('seed'));

  // The program prints each event as one JSON object a line (the same lines as game-sim);
  // every other line is the game's own debug log.
  function printLine(line) {
    if (keepEvents && line.startsWith('{')) {
      try {
        const event = JSON.parse(line);
        if (event && typeof event === 'object' && 'event' in event) {
          window.gameEvents.push(event);
          return;
        }
      } catch (e) { /* not an event: fall through to the console */ }
    }
    console.log(line);
  }

  function showStatus(text) {
    status.textContent = '';
    if (text) status.textContent = text;
    status.classList.toggle('gone', !text);
  }

  let registerOffline = () => {};  // the offline cache, below

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: printLine,
    printErr: (line) => console.warn(line),
    onRuntimeInitialized: () => {
      window.gameStarted = true;
    },
    // The game's first frame is drawn: the canvas shows it, the dots go.
    onFirstFrame: () => {
      canvas.classList.add('shown');
      showStatus('');
      window.gameShown = true;
      registerOffline();
    },
    onAbort: (what) => {
      showStatus('The game stopped. Reload the page to play again.');
      console.error('aborted:', what);
    },
  };
  window.addEventListener('error', (e) => {
    if (!window.gameStarted && /little-sorters/.test(String(e.filename || ''))) {
      showStatus('The game could not start here.');
    }
  });
  if (typeof WebAssembly !== 'object') showStatus('This browser cannot run the game.');

  // ---- sound: browsers start audio only inside a user gesture. A touch counts as one
  // when it ends, a mouse press when it begins; a drag alone must be enough, so the
  // audio is resumed on every press and every release.
  let unlocked = false;
  function audioContext() {
    const sdl = window.Module && window.Module.SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  }
  function resumeAudio() {
    const ctx = audioContext();
    if (!ctx || document.hidden) return;
    if (ctx.state !== 'running') {
      ctx.resume().then(() => { unlocked = true; }, () => {});
    } else {
      unlocked = true;
    }
  }

  // ---- full screen after the first tap, where the browser allows it; then landscape.
  let fullscreenAsked = false;
  function goFullscreen() {
    if (fullscreenAsked || params.get('fullscreen') === '0') return;
    fullscreenAsked = true;
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || document.fullscreenElement) return;
    try {
      const done = request.call(root, { navigationUI: 'hide' });
      if (done && done.then) {
        done.then(() => {
          if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(() => {});
        }, () => {});
      }
    } catch (e) { /* refused: the game goes on in the page */ }
  }

  // ---- a release runs a frame at once. SDL's own handlers (on the canvas for touch,
  // on the document for the mouse) have queued the release by the time the event
  // bubbles up to the window, so the game sees the click inside this handler.
  function releaseFrame() {
    const run = window.Module && window.Module._little_sorters_release_frame;
    if (window.gameStarted && run) run();
  }

  function onPress() { resumeAudio(); }
  function onRelease() {
    resumeAudio();
    releaseFrame();
    goFullscreen();
  }
  window.addEventListener('touchstart', onPress, { passive: true });
  window.addEventListener('mousedown', onPress);
  window.addEventListener('pointerdown', onPress);
  window.addEventListener('keydown', onPress);
  window.addEventListener('touchend', onRelease);
  window.addEventListener('mouseup', onRelease);

  // No scrolling, rubber-banding, pinch or double-tap zoom, selection or long-press menu.
  const stop = (e) => { if (e.cancelable) e.preventDefault(); };
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop, { passive: false });
  document.addEventListener('dblclick', stop);
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  canvas.addEventListener('touchstart', stop, { passive: false });

  // ---- hidden page: the program pauses its game time and its audio device (SDL tells
  // it); the audio context is suspended as well, and resumed when the page returns.
  document.addEventListener('visibilitychange', () => {
    const ctx = audioContext();
    if (!ctx) return;
    if (document.hidden) {
      ctx.suspend().catch(() => {});
    } else if (unlocked) {
      ctx.resume().catch(() => {});
    }
  });

  // ---- a lost WebGL context: ask the browser to restore it (preventDefault), then let
  // the program make its renderer and textures again.
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    window.gameGraphicsLost = (window.gameGraphicsLost || 0) + 1;
  }, false);
  canvas.addEventListener('webglcontextrestored', () => {
    window.gameGraphicsRestored = (window.gameGraphicsRestored || 0) + 1;
    const restored = window.Module && window.Module._little_sorters_graphics_restored;
    if (restored) restored();
  }, false);

  // ---- the portrait hint shows for a few seconds.
  const turn = document.getElementById('turn');
  function hintPortrait() {
    if (!matchMedia('(orientation: portrait)').matches) return;
    turn.classList.add('shown');
    setTimeout(() => turn.classList.remove('shown'), 4000);
  }
  hintPortrait();
  matchMedia('(orientation: portrait)').addEventListener('change', hintPortrait);

  // ---- offline: the service worker keeps every file of the game after the first visit.
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === 'localhost' ||
      location.hostname === '127.0.0.1')) {
    // Registered once the game shows its first frame and the page has loaded, so that
    // the worker's fetching and caching of every file does not compete with the start.
    let loaded = false;
    registerOffline = () => {
      if (!loaded || !window.gameShown) return;
      registerOffline = () => {};
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('offline cache:', e));
    };
    window.addEventListener('load', () => {
      loaded = true;
      registerOffline();
    });
  }
})();

// The page around the game: starts the worker that decodes the game's pictures, hands the
// canvas and the options to the program, shows the loading screen's progress, unlocks
// sound at the first touch, runs the game's frame inside release handlers (so a link
// opened by a click opens inside the user's gesture), goes full screen after the first
// tap, keeps the game's keys from scrolling the page, keeps the game's events for tests
// (?events=1), brings the picture back after a lost WebGL context, follows the sound
// choice made in another tab, links the home screen's manifest and icons and registers
// the offline cache once the game is playing, taking a new version of the game at the
// next start or back at the main menu.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const loading = document.getElementById('loading');
  // This page's build, and the names its files have on the site: each carries its
  // contents' hash (atlas-12.3f9c1ab2.webp), so that this page gets its own build's bytes
  // from the offline cache or any host. The program asks for its files by their plain
  // names (see locateFile below).
  const version = (document.querySelector('meta[name="game-version"]') || {}).content || '';
  let siteNames = {};
  try {
    siteNames = JSON.parse((document.getElementById('game-files') || {}).textContent || '{}');
  } catch (e) { /* a page without the table asks for the plain names */ }
  const siteName = (name) => (Object.prototype.hasOwnProperty.call(siteNames, name) ? siteNames[name] : name);

  // ---- the pictures: fetched and decoded on a worker of their own (browser_images.js asks
  // for them and takes the answers), so that neither waits for the page's main thread,
  // which is busy starting the game. The worker is made now, as the page starts, so that it
  // is up long before the program: a message to a worker that is still starting waits for
  // a free moment of the main thread, and from the program's arrival to its first frame
  // there is none.
  //
  // fetchAndDecode(url): a promise of the picture's bitmap (straight alpha, no colour
  // conversion), or of an Error that says why not (with `offline` set where no answer came
  // at all: the network is gone, and a later try may get it). The function is whole in
  // itself, so that the worker runs it from its text; there, a message {id, url} is answered
  // with {id, url, bitmap} (the bitmap moved, not copied), {id, url, why, offline}, or
  // {id, url, unable} where the worker cannot decode. Where there is no worker, or it
  // fails, the page decodes itself.
  function pictureDecoder(scope) {
    scope.fetchAndDecode = function (url) {
      return fetch(url)
        .catch(() => {
          const e = new Error('no answer (offline?)');
          e.offline = true;
          throw e;
        })
        .then((response) => {
          if (!response.ok) throw new Error('the server answered ' + response.status);
          return response.blob();
        })
        .then((blob) => createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
          .catch(() => { throw new Error('not a picture this browser can decode'); }));
    };
    if (typeof document !== 'undefined') return;
    const take = (id, url) => {
      if (typeof createImageBitmap !== 'function' || typeof fetch !== 'function') {
        scope.postMessage({ id: id, url: url, unable: true });
        return;
      }
      scope.fetchAndDecode(url).then(
        (bitmap) => scope.postMessage({ id: id, url: url, bitmap: bitmap }, [bitmap]),
        (e) => scope.postMessage({ id: id, url: url, why: String((e && e.message) || e), offline: !!(e && e.offline) }));
    };
    scope.onmessage = (e) => take(e.data.id, e.data.url);
  }
  // window.gamePictures: {fetchAndDecode, worker}; the program's script takes the worker's
  // answers. One that fails before then is dropped here, and the page decodes instead.
  const pictures = {};
  pictureDecoder(pictures);
  try {
    const source = '(' + pictureDecoder.toString() + ')(self);';
    pictures.worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    pictures.worker.onerror = (e) => {
      if (e && e.preventDefault) e.preventDefault();
      pictures.worker.terminate();
      pictures.worker = undefined;
    };
  } catch (e) {
    pictures.worker = undefined;
  }
  window.gamePictures = pictures;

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
  args.push('--device', deviceKind());

  // The kind of device, for the store page that the rate button opens. iPads show
  // themselves as Macs, but with a touch screen; Chromebooks take Android's store.
  function deviceKind() {
    const agent = navigator.userAgent || '';
    if (/Android|CrOS/.test(agent)) return 'android';
    if (/iPhone|iPad|iPod/.test(agent) || (/Macintosh/.test(agent) && navigator.maxTouchPoints > 1)) return 'ios';
    if (/Macintosh|Mac OS X/.test(agent)) return 'macos';
    if (/Windows/.test(agent)) return 'windows';
    if (/Linux|X11/.test(agent)) return 'linux';
    return 'other';
  }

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
    status.textContent = text || '';
    loading.classList.toggle('gone', !text);
  }

  // ---- the loading screen's bar: the bytes of the program and of its data that have
  // arrived, of the sizes the build wrote into the page. The data's download reports its
  // progress (setStatus); the program's is counted as the browser compiles it.
  const fill = document.getElementById('fill');
  const expectedBytes = Number(fill.dataset.bytes) || 0;
  const arrived = { program: 0, data: 0 };
  function showProgress() {
    if (expectedBytes > 0) fill.style.transform = `scaleX(${Math.min(1, 0.03 + (arrived.program + arrived.data) / expectedBytes)})`;
  }
  // The program's last byte is in: the first atlas page is asked for now
  // (Module.onProgramArrived, browser_images.js); before, its bytes would have been taken
  // from the program's download.
  function programArrived() {
    window.programArrived = true;
    if (window.Module && window.Module.onProgramArrived) window.Module.onProgramArrived();
  }
  function countedProgram(response) {
    if (!response.ok || !response.body || typeof ReadableStream !== 'function') return response;
    const reader = response.body.getReader();
    const counted = new ReadableStream({
      pull(controller) {
        return reader.read().then(({ done, value }) => {
          if (done) {
            programArrived();
            controller.close();
            return;
          }
          arrived.program += value.byteLength;
          showProgress();
          controller.enqueue(value);
        });
      },
    });
    return new Response(counted, { status: response.status, statusText: response.statusText, headers: response.headers });
  }
  const plainFetch = window.fetch;
  if (plainFetch) {
    window.fetch = function (input, init) {
      const fetched = plainFetch.call(window, input, init);
      const url = String((input && input.url) || input);
      return url.endsWith(siteName('little-sorters.wasm')) && !window.gameShown ? fetched.then(countedProgram) : fetched;
    };
  }

  let registerOffline = () => {};  // the offline cache, below

  // The manifest, the tab's icon and the home screen's icon, by their names on the site.
  function linkHomeScreen() {
    const links = [
      { rel: 'manifest', href: 'manifest.webmanifest' },
      { rel: 'icon', type: 'image/png', sizes: '192x192', href: 'icons/icon-192.png' },
      { rel: 'apple-touch-icon', href: 'icons/icon-192.png' },
    ];
    for (const attributes of links) {
      const link = document.createElement('link');
      for (const [name, value] of Object.entries(attributes)) link.setAttribute(name, value);
      link.setAttribute('href', siteName(attributes.href));
      document.head.appendChild(link);
    }
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: printLine,
    printErr: (line) => console.warn(line),
    // Every file by its name on the site, which is its contents'.
    locateFile: (path, dir) => `${dir || ''}${siteName(path)}`,
    setStatus: (text) => {
      const m = /\((\d+)\/(\d+)\)/.exec(String(text));
      if (m) {
        arrived.data = Number(m[1]);
        showProgress();
      }
    },
    onRuntimeInitialized: () => {
      window.gameStarted = true;
    },
    // The game's first frame is drawn: the canvas shows it, the dots go; the home screen's
    // manifest and icons are linked now, after the download that frame waited for.
    onFirstFrame: () => {
      canvas.classList.add('shown');
      showStatus('');
      window.gameShown = true;
      linkHomeScreen();
      registerOffline();
    },
    // Back at the main menu after a level: the moment to take a new version, if one is ready.
    onSceneEntered: (name) => {
      if (name === 'MainMenu' && newVersion && window.gameShown) takeNewVersion();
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
    const get = window.Module && window.Module.gameAudioContext;
    return get ? get() : null;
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
  // The game's keys move its focus ring and choose (SDL passes them on to the program):
  // the page must not scroll on Space or the arrows, nor move the browser's own focus on
  // Tab, nor press a button of the page on Enter. Keys with a modifier stay the browser's.
  const gameKeys = ['Space', 'Enter', 'NumpadEnter', 'Tab', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'];
  document.addEventListener('keydown', (e) => {
    if (gameKeys.indexOf(e.code) >= 0 && !e.altKey && !e.ctrlKey && !e.metaKey && e.cancelable) e.preventDefault();
  });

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

  // ---- two tabs: a sound choice stored by another tab of the game reaches this one's
  // (the storage event fires only in the other tabs).
  window.addEventListener('storage', (e) => {
    const changed = window.Module && window.Module._little_sorters_preferences_changed;
    if (window.gameStarted && changed && (e.key === null || String(e.key).startsWith('little-sorters.'))) changed();
  });

  // ---- offline: the service worker keeps every file of the game after the first visit.
  // At every start it looks for a new version, which it stores beside the running one
  // once all of it is on the host; the next start gets it, and so does this page when it
  // is back at the main menu (a reload there, never inside a level). Each page asks for
  // its own version's files by their names.
  let newVersion = null;
  // A page reloads for a version at most once (this tab's session remembers it): were the
  // reload to bring back this same page, it plays on, and the next start takes the new
  // version. Without a session store it does not reload at all.
  const reloadedFor = 'little-sorters-reloaded-for';
  function takeNewVersion() {
    try {
      if (sessionStorage.getItem(reloadedFor) === newVersion) return;
      sessionStorage.setItem(reloadedFor, newVersion);
    } catch (e) {
      return;
    }
    location.reload();
  }
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === 'localhost' ||
      location.hostname === '127.0.0.1')) {
    // A returning player's start asks the worker at once to look for a new version (sw.js,
    // about 4 KB, fetched past the HTTP cache); the worker installs it if there is one.
    // A new version that is not whole on the host yet (a deploy still being copied) is
    // refused by its worker, which is dropped; the next start tries again.
    // One that is stored is asked once more to take over: Chromium now and then leaves a
    // worker that asked to take over waiting behind the one it replaces.
    const watchRefused = (registration) => {
      const watch = (worker) => worker && worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') worker.postMessage({ type: 'take-over' });
        if (worker.state !== 'redundant') return;
        console.warn('offline cache: a new version is not whole on the host yet; the next start tries again');
        window.gameVersionsRefused = (window.gameVersionsRefused || 0) + 1;  // (for the browser tests)
      });
      watch(registration.installing);
      registration.addEventListener('updatefound', () => watch(registration.installing));
      return registration;
    };
    if (navigator.serviceWorker.controller) {
      navigator.serviceWorker.getRegistration()
        .then((known) => known && watchRefused(known).update())
        .catch(() => {});
    }
    navigator.serviceWorker.addEventListener('message', (e) => {
      if (!e.data || e.data.type !== 'version' || e.data.version === version) return;
      newVersion = e.data.version;
      window.gameNewVersion = newVersion;  // (for the browser tests)
    });
    // Registered once the game shows its first frame and the page has loaded, so that
    // the worker's fetching and caching of every file does not compete with the start.
    let loaded = false;
    registerOffline = () => {
      if (!loaded || !window.gameShown) return;
      registerOffline = () => {};
      navigator.serviceWorker.getRegistration()
        .then((known) => known || navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }))
        .then((registration) => {
          const active = registration.active || navigator.serviceWorker.controller;
          if (active) active.postMessage({ type: 'started', version: version });
        })
        .catch((e) => console.warn('offline cache:', e));
    };
    window.addEventListener('load', () => {
      loaded = true;
      registerOffline();
    });
  }
})();

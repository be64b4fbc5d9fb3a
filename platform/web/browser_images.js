// The JavaScript half of browser_images.cpp: pictures fetched and decoded by the browser.
// Module.gameImages[id] is {state: 'waiting'}, then {state: 'ready', width, height, bitmap}
// (an ImageBitmap: straight alpha, no colour conversion) or {state: 'failed', why}; or
// {state: 'offline'} where no answer came at all, which the program sees as waiting: it is
// fetched again when the browser is back online, or when asked for after a while. A
// ready picture goes straight from its bitmap into a WebGL texture, which keeps the
// colours under transparent pixels; its RGBA bytes are read back from a canvas only if
// that cannot be done.
//
// The pictures are fetched and decoded on the worker that the page made as it started
// (window.gamePictures, page.js); the bitmap is moved to the page, not copied. Where the
// browser has no such worker, or it fails, the page does it itself. The first atlas page
// is asked for once the program's download has ended (page.js says when; where it cannot
// tell, as the program starts): on a slow network the page's bytes would otherwise be
// taken from the program's download, and the program's start (about half a second on a
// slow phone) hides the page's. The program draws its first frame once the page is there.
'use strict';

Module['gameImages'] = Module['gameImages'] || {};

(function () {
  const images = Module['gameImages'];

  function fileOf(url) {
    return String(url).split('/').pop().split('?')[0];
  }

  // The page's decoder and its worker (page.js). The names are quoted: the page's script
  // is not minified with this one.
  const pictures = (typeof window === 'object' && window['gamePictures']) || {};
  const decode = pictures['fetchAndDecode'] ||
    (() => Promise.reject(new Error('this page cannot decode pictures')));

  // A picture that found no network is tried again this long after, when asked for.
  const retryMs = 10000;

  // `offline`: no answer came. The first page, without which the game cannot start, fails
  // then as for any other reason, so that the page says so at once.
  function settle(id, url, bitmap, why, offline) {
    const image = images[id];
    if (!image || image.url !== url || image.state !== 'waiting') {  // dropped or asked for again meanwhile
      if (bitmap && bitmap.close) bitmap.close();
      return;
    }
    if (bitmap) {
      image.width = bitmap.width;
      image.height = bitmap.height;
      image.bitmap = bitmap;
      image.state = 'ready';
    } else if (offline && id !== 0) {
      image.state = 'offline';
      image.retryAt = Date.now() + retryMs;
    } else {
      image.state = 'failed';
      image.why = fileOf(url) + ': ' + why;
    }
  }

  function onPage(id, url) {
    decode(url).then((bitmap) => settle(id, url, bitmap),
      (e) => settle(id, url, null, String((e && e.message) || e), !!(e && e['offline'])));
  }

  // The worker; undefined once it is known that there is none, or that it cannot decode:
  // then the page decodes what it had been given, and everything after. From here on its
  // answers and its failure are this script's.
  let worker = pictures['worker'];
  function withoutWorker() {
    if (worker) worker.terminate();
    worker = undefined;
    for (const id of Object.keys(images)) {
      if (images[id].state === 'waiting') onPage(Number(id), images[id].url);
    }
  }
  if (worker) {
    worker.onmessage = (e) => {
      const data = e.data;
      if (data['unable']) withoutWorker();
      else settle(data['id'], data['url'], data['bitmap'], data['why'], data['offline']);
    };
    worker.onerror = (e) => {
      if (e && e.preventDefault) e.preventDefault();
      withoutWorker();
    };
  }

  Module['fetchGameImage'] = function (id, url) {
    // The worker runs from a blob: address, against which no relative address resolves.
    // By its name on the site (Module.locateFile: it carries the contents' hash), as every
    // file of the game is asked for.
    const located = Module['locateFile'] ? Module['locateFile'](url, '') : url;
    const absolute = new URL(located, document.baseURI).href;
    const known = images[id];
    if (known && known.url === absolute && !(known.state === 'offline' && Date.now() >= known.retryAt)) return;
    fetchNow(id, absolute);
  };
  function fetchNow(id, url) {
    images[id] = { state: 'waiting', url: url };
    if (worker) worker.postMessage({ 'id': id, 'url': url });
    else onPage(id, url);
  }
  // Back online: every picture that found no network is fetched again at once.
  if (typeof window === 'object') {
    window.addEventListener('online', () => {
      for (const id of Object.keys(images)) {
        if (images[id].state === 'offline') fetchNow(Number(id), images[id].url);
      }
    });
  }

  // The RGBA bytes of a ready picture, rows top to bottom, read back once from a canvas.
  Module['gameImagePixels'] = function (image) {
    if (!image.pixels) {
      const w = image.width;
      const h = image.height;
      const canvas = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(w, h)
        : Object.assign(document.createElement('canvas'), { width: w, height: h });
      const g = canvas.getContext('2d', { willReadFrequently: true });
      g.drawImage(image.bitmap, 0, 0);
      image.pixels = new Uint8Array(g.getImageData(0, 0, w, h).data.buffer);
    }
    return image.pixels;
  };

  Module['dropGameImage'] = function (id) {
    const image = images[id];
    if (image && image.bitmap && image.bitmap.close) image.bitmap.close();
    delete images[id];
  };

  // The first page: the main menu's pictures, wanted for the very first frame. Asked for
  // when the program's last byte is in, which is about 100 ms before the program has been
  // compiled and starts (preRun), the latest moment.
  let firstAsked = false;
  const askFirst = () => {
    if (firstAsked) return;
    firstAsked = true;
    Module['fetchGameImage'](0, 'atlas-0.webp');
  };
  Module['onProgramArrived'] = askFirst;
  if (typeof window === 'object' && window['programArrived']) askFirst();
  Module['preRun'] = [askFirst].concat(Module['preRun'] || []);
})();

// The JavaScript half of browser_images.cpp: pictures fetched and decoded by the browser.
// Module.gameImages[id] is {state: 'waiting'}, then {state: 'ready', width, height, pixels}
// (straight RGBA bytes, rows top to bottom) or {state: 'failed', why}. The first atlas
// page is fetched as soon as this script runs, alongside the program and its data, and
// the program starts once it is there (or has failed, which the program reports).
'use strict';

Module['gameImages'] = Module['gameImages'] || {};

Module['fetchGameImage'] = function (id, url) {
  const images = Module['gameImages'];
  if (images[id] && images[id].url === url) return images[id].done;
  const image = { state: 'waiting', url: url };
  images[id] = image;
  const file = String(url).split('/').pop();
  image.done = fetch(url)
    .then((response) => {
      if (!response.ok) throw new Error('the server answered ' + response.status);
      return response.blob();
    })
    .then((blob) => createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
      .catch(() => { throw new Error('not a picture this browser can decode'); }))
    .then((bitmap) => {
      const w = bitmap.width;
      const h = bitmap.height;
      const canvas = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(w, h)
        : Object.assign(document.createElement('canvas'), { width: w, height: h });
      const g = canvas.getContext('2d', { willReadFrequently: true });
      g.drawImage(bitmap, 0, 0);
      if (bitmap.close) bitmap.close();
      const pixels = new Uint8Array(g.getImageData(0, 0, w, h).data.buffer);
      if (images[id] !== image) return;  // dropped or asked for again meanwhile
      image.width = w;
      image.height = h;
      image.pixels = pixels;
      image.state = 'ready';
    })
    .catch((e) => {
      image.state = 'failed';
      image.why = file + ': ' + String((e && e.message) || e);
    });
  return image.done;
};

// The first page: the main menu's pictures, wanted for the very first frame.
(function () {
  const first = Module['fetchGameImage'](0, 'atlas-0.webp');
  let arrived = false;
  first.then(() => { arrived = true; });
  Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
    if (arrived) return;
    addRunDependency('atlas-0.webp');
    first.then(() => removeRunDependency('atlas-0.webp'));
  }]);
})();

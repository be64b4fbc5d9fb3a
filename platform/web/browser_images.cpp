#include "platform/web/browser_images.h"

#include <emscripten/emscripten.h>

#include <vector>

namespace web {

namespace {

EM_JS(void, web_fetch_image, (int id, const char* url), { Module['fetchGameImage'](id, UTF8ToString(url)); });

// 0 waiting (also while offline: it is fetched again), 1 ready (size in size[0],
// size[1]), 2 failed (reason in why).
EM_JS(int, web_image_state, (int id, int* size, char* why, int whyBytes), {
  const image = Module['gameImages'][id];
  if (image && image.state === 'failed') {
    stringToUTF8(image.why, why, whyBytes);
    return 2;
  }
  if (!image || image.state !== 'ready') return 0;
  HEAP32[size >> 2] = image.width;
  HEAP32[(size >> 2) + 1] = image.height;
  return 1;
});

// The bitmap into the bound texture, without a round trip through a canvas and the
// program's memory. No error is asked for afterwards: that would wait for the graphics
// process to finish the upload, which it can otherwise do while the frame is made.
EM_JS(int, web_upload_image, (int id), {
  const image = Module['gameImages'][id];
  const gl = typeof GLctx === 'undefined' ? null : GLctx;
  if (!image || image.state !== 'ready' || !image.bitmap || !gl || gl.isContextLost()) return 0;
  try {
    gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, image.bitmap);
  } catch (e) {
    return 0;
  }
  return 1;
});

EM_JS(int, web_image_rows, (int id, int y, int count, unsigned char* out), {
  const image = Module['gameImages'][id];
  if (!image || image.state !== 'ready') return 0;
  const row = image.width * 4;
  HEAPU8.set(Module['gameImagePixels'](image).subarray(y * row, (y + count) * row), out);
  return 1;
});

EM_JS(void, web_drop_image, (int id), { Module['dropGameImage'](id); });

EM_JS(void, web_fetch_images_soon, (int firstId, const char* joined), {
  const urls = UTF8ToString(joined).split('\n');
  requestAnimationFrame(() => urls.forEach((url, i) => Module['fetchGameImage'](firstId + i, url)));
});

}  // namespace

void fetchImage(int id, const std::string& url) { web_fetch_image(id, url.c_str()); }

ImageState imageState(int id, int& width, int& height, std::string& why) {
  int size[2] = {0, 0};
  std::vector<char> text(512, '\0');
  switch (web_image_state(id, size, text.data(), static_cast<int>(text.size()))) {
    case 1:
      width = size[0];
      height = size[1];
      return ImageState::Ready;
    case 2:
      why = text.data();
      return ImageState::Failed;
    default:
      return ImageState::Waiting;
  }
}

bool uploadImage(int id) { return web_upload_image(id) != 0; }

bool imageRows(int id, int y, int count, std::uint8_t* out) { return web_image_rows(id, y, count, out) != 0; }

void dropImage(int id) { web_drop_image(id); }

void fetchImagesSoon(int firstId, const std::string* urls, int count) {
  std::string joined;
  for (int i = 0; i < count; ++i) joined += (i ? "\n" : "") + urls[i];
  if (count > 0) web_fetch_images_soon(firstId, joined.c_str());
}

}  // namespace web

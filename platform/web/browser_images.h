// Pictures decoded by the browser rather than by the program: the page fetches a file
// and decodes it with createImageBitmap (no colour conversion, alpha not premultiplied);
// the bitmap goes straight into a WebGL texture (uploadImage), or, where that cannot be
// done, its pixels are read back from a canvas and copied a strip of rows at a time into
// the program's memory. So the program needs no image decoder of its own, and the
// WebAssembly memory never holds a whole picture. The JavaScript half is
// browser_images.js, which the build puts in front of the program's script; it also
// starts fetching the first atlas page while the program is still being compiled.
#pragma once

#include <cstdint>
#include <string>

namespace web {

enum class ImageState { Waiting, Ready, Failed };

// Starts fetching `url` (relative to the page) as picture `id`, unless it is already
// there or on its way.
void fetchImage(int id, const std::string& url);
// Where picture `id` is: Ready with its size, Failed with `why` (the file and the reason),
// or Waiting (also for an id never fetched).
ImageState imageState(int id, int& width, int& height, std::string& why);
// Puts ready picture `id` into the texture bound to GL_TEXTURE_2D of the current WebGL
// context, from its top-left corner; the texture must be at least as large. False if
// the picture is not there or there is no WebGL context: then copy its rows instead.
bool uploadImage(int id);
// Copies rows [y, y + count) of a ready picture, 4 × width bytes a row, RGBA, to `out`.
// False if the picture is not there.
bool imageRows(int id, int y, int count, std::uint8_t* out);
// Forgets picture `id` and frees its pixels.
void dropImage(int id);
// Runs fetchImage for each at the next animation frame, after the one being drawn.
void fetchImagesSoon(int firstId, const std::string* urls, int count);

}  // namespace web

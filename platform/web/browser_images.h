// Pictures decoded by the browser rather than by the program: the page fetches a file,
// decodes it with createImageBitmap (no colour conversion, alpha not premultiplied),
// reads its pixels back from a canvas and keeps them on the JavaScript side until the
// program has copied them, a strip of rows at a time, into its own memory (or straight
// on to the graphics card). So the program needs no image decoder of its own, and the
// WebAssembly memory never holds a whole picture. The JavaScript half is
// browser_images.js, which the build puts in front of the program's script; it also
// fetches the first atlas page before the program starts.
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
// Copies rows [y, y + count) of a ready picture, 4 × width bytes a row, RGBA, to `out`.
// False if the picture is not there.
bool imageRows(int id, int y, int count, std::uint8_t* out);
// Forgets picture `id`'s pixels.
void dropImage(int id);
// Runs fetchImage for each at the next animation frame, after the one being drawn.
void fetchImagesSoon(int firstId, const std::string* urls, int count);

}  // namespace web

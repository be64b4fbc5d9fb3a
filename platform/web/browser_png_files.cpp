// The browser build's PNG functions: it has no PNG codec. The page decodes the atlas pages
// (browser_pages.cpp), and screenshots are the browser's business.
#include "platform/sdl/png_io.h"

namespace desktop {

std::variant<Image, std::string> readPng(const std::string& /*path*/) {
  return std::string("PNG files are not read in the browser");
}

std::string writePng(const std::string& /*path*/, const Image& /*image*/) {
  return "PNG files are not written in the browser";
}

}  // namespace desktop

// The atlas pages in the browser: pictures fetched and decoded by the page
// (browser_images.h), the first one while the program starts, the rest right after the
// first frame. The browser backend hands this to the SDL graphics in place of the files.
#pragma once

#include <memory>
#include <string>

#include "platform/sdl/atlas.h"

namespace web {

// The pages of `index` as the site serves them beside the page (`folder` is not read).
[[nodiscard]] std::unique_ptr<desktop::PageSource> browserPages(const std::string& folder,
                                                                const desktop::AtlasIndex& index);

}  // namespace web

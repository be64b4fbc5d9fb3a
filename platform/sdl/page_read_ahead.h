// One atlas page read on a thread of its own while the window opens (decoding the first
// page is a few milliseconds of the start), the other pages from another source as they
// are asked for.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <variant>

#include "platform/sdl/atlas.h"

namespace desktop {

class PageReadAhead final : public PageSource {
 public:
  // Starts reading page `page` of `index` from `folder` now; `rest` gives the others.
  PageReadAhead(const std::string& folder, const AtlasIndex& index, int page, std::unique_ptr<PageSource> rest);
  // Waits for the page read ahead when it is asked for (once: its answer is kept).
  State request(int page, std::string& why) override;
  bool upload(int page, SDL_Texture* texture) override;
  const std::uint8_t* rows(int page, int y, int count, std::vector<std::uint8_t>& scratch) override;
  void release(int page) override;
  void firstFrameDrawn(std::string_view language) override { rest_->firstFrameDrawn(language); }

 private:
  int page_;
  std::future<std::variant<Image, AtlasError>> reading_;
  std::variant<std::monostate, Image, AtlasError> read_;  // once the reading has been waited for
  std::unique_ptr<PageSource> rest_;
};

}  // namespace desktop

/*
 * Stands in front of another PageSource and answers for one page itself, from a read started in
 * the constructor. The first request() for that page collects the result into `read_`, which then
 * decides who answers: while it holds the image, this class does; once released, `rest_` does.
 */
#include "platform/sdl/page_read_ahead.h"

#include <utility>

namespace desktop {

PageReadAhead::PageReadAhead(const std::string& folder, const AtlasIndex& index, int page,
                             std::unique_ptr<PageSource> rest)
    : page_(page), rest_(std::move(rest)) {
  // The thread gets its own copy of what it reads: the index may go before it ends.
  AtlasIndex one;
  if (page >= 0 && static_cast<std::size_t>(page) < index.pages.size()) one.pages = index.pages;
  // The future from std::async waits in its destructor, so destroying this object early blocks
  // until the read is over.
  reading_ = std::async(std::launch::async, [folder, one = std::move(one), page] { return loadAtlasPage(folder, one, page); });
}

PageSource::State PageReadAhead::request(int page, std::string& why) {
  if (page != page_) return rest_->request(page, why);
  // get() leaves the future invalid, so only the first request waits.
  if (reading_.valid()) {
    auto got = reading_.get();
    if (auto* image = std::get_if<Image>(&got))
      read_ = std::move(*image);
    else
      read_ = std::get<AtlasError>(std::move(got));
  }
  if (std::holds_alternative<Image>(read_)) return State::Ready;
  if (const auto* e = std::get_if<AtlasError>(&read_)) {
    why = e->message;
    return State::Failed;
  }
  return rest_->request(page, why);  // released: read again from the files
}

bool PageReadAhead::upload(int page, SDL_Texture* texture) {
  return page == page_ && std::holds_alternative<Image>(read_) ? false : rest_->upload(page, texture);
}

const std::uint8_t* PageReadAhead::rows(int page, int y, int count, std::vector<std::uint8_t>& scratch) {
  // The whole image is in memory, four bytes a pixel, so neither `count` nor `scratch` is needed;
  // the pointer holds until release().
  if (const auto* image = page == page_ ? std::get_if<Image>(&read_) : nullptr)
    return image->rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) * 4;
  return rest_->rows(page, y, count, scratch);
}

void PageReadAhead::release(int page) {
  if (page == page_ && std::holds_alternative<Image>(read_)) {
    read_ = std::monostate{};
    return;
  }
  rest_->release(page);
}

}  // namespace desktop

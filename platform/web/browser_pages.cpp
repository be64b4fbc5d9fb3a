#include "platform/web/browser_pages.h"

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/web/browser_images.h"

namespace web {

namespace {

// The pages as the site serves them, beside the page: atlas-N.png as atlas-N.webp, which
// the browser decodes (browser_images.h) and puts on the graphics card. The first is
// fetched while the program is being compiled.
class BrowserPages final : public desktop::PageSource {
 public:
  explicit BrowserPages(const desktop::AtlasIndex& index) {
    for (const desktop::AtlasPage& p : index.pages) {
      const std::size_t dot = p.file.rfind('.');
      urls_.push_back((dot == std::string::npos ? p.file : p.file.substr(0, dot)) + ".webp");
      sizes_.emplace_back(p.width, p.height);
      groups_.push_back(p.group);
    }
  }
  State request(int page, std::string& why) override {
    fetchImage(page, urls_[static_cast<std::size_t>(page)]);
    int w = 0, h = 0;
    switch (imageState(page, w, h, why)) {
      case ImageState::Ready: {
        const auto [wantW, wantH] = sizes_[static_cast<std::size_t>(page)];
        if (w == wantW && h == wantH) return State::Ready;
        why = urls_[static_cast<std::size_t>(page)] + ": the picture is " + std::to_string(w) + "x" +
              std::to_string(h) + " but atlas.json describes a " + std::to_string(wantW) + "x" + std::to_string(wantH) +
              " sheet";
        dropImage(page);
        return State::Failed;
      }
      case ImageState::Failed:
        return State::Failed;
      case ImageState::Waiting:
        break;
    }
    return State::Waiting;
  }
  bool upload(int page, SDL_Texture* texture) override {
    if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return false;  // not drawn with WebGL
    const bool done = uploadImage(page);
    SDL_GL_UnbindTexture(texture);
    return done;
  }
  const std::uint8_t* rows(int page, int y, int count, std::vector<std::uint8_t>& scratch) override {
    int w = 0, h = 0;
    std::string why;
    if (imageState(page, w, h, why) != ImageState::Ready) return nullptr;
    scratch.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(count) * 4);
    return imageRows(page, y, count, scratch.data()) ? scratch.data() : nullptr;
  }
  void release(int page) override { dropImage(page); }
  // Another language's texts are fetched only if the player chooses that language.
  void firstFrameDrawn(std::string_view language) override {
    const std::string own = "lang-" + std::string(language);
    for (std::size_t p = 1; p < urls_.size(); ++p)
      if (!groups_[p].starts_with("lang-") || groups_[p] == own) fetchImagesSoon(static_cast<int>(p), &urls_[p], 1);
  }

 private:
  std::vector<std::string> urls_;
  std::vector<std::string> groups_;
  std::vector<std::pair<int, int>> sizes_;
};

}  // namespace

std::unique_ptr<desktop::PageSource> browserPages(const std::string& /*folder*/, const desktop::AtlasIndex& index) {
  return std::make_unique<BrowserPages>(index);
}

}  // namespace web

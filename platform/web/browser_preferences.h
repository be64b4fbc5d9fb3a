// The game's preferences in the page's storage (localStorage), one entry a key, each
// written at once when it changes: a page can be closed at any moment and gets no
// reliable last word. Where the browser refuses storage (private windows, a full
// quota, storage switched off) the values live in memory for the visit, after one
// warning.
//
// Another tab of the same page that changes a stored value reaches the game as an SDL
// event of the type preferencesChangedEvent() (the page hears the browser's storage
// event and calls little_sorters_preferences_changed).
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <string_view>

#include "engine/services.h"

namespace web {

class BrowserPreferences final : public engine::PreferenceStore {
 public:
  // Keys are stored as `prefix` + key, so other pages of the same site keep theirs.
  explicit BrowserPreferences(engine::Diagnostics& diag, std::string prefix = "little-sorters.");

  [[nodiscard]] std::string get(std::string_view key) const override;
  void set(std::string_view key, std::string_view value) override;

 private:
  engine::Diagnostics& diag_;
  std::string prefix_;
  std::map<std::string, std::string, std::less<>> memory_;  // what storage refused to keep
  bool warned_ = false;
};

// The SDL event type that says a stored preference was changed by another tab.
[[nodiscard]] Uint32 preferencesChangedEvent();

}  // namespace web

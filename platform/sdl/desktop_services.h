// The engine's smaller services on the desktop: links through SDL_OpenURL, the kind of
// device, and where the preferences live.
#pragma once

#include <optional>
#include <string>

#include "engine/services.h"
#include "game_settings/settings.h"

namespace desktop {

// Opens an address with the system's browser through SDL (never a shell). The world
// has already checked the address.
class SdlLinks final : public engine::LinkOpener {
 public:
  explicit SdlLinks(engine::Diagnostics& diag) : diag_(diag) {}
  bool open(const std::string& url) override;

 private:
  engine::Diagnostics& diag_;
};

// The kind of device of the system the program runs on, for its store page.
[[nodiscard]] game::DeviceKind systemDeviceKind() noexcept;

// The preference file in SDL's per-user folder for the game; nullopt (with a warning)
// when there is none.
[[nodiscard]] std::optional<std::string> defaultPreferencesFile(engine::Diagnostics& diag);

}  // namespace desktop

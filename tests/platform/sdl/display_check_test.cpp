// Without a display SDL draws with a driver nobody sees; the game goes on that way only
// when such a driver was asked for by name.
#include "platform/sdl/display_check.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayCheck, DrawingUnseenMustBeAskedForByName) {
  struct Case {
    const char* chosen;
    const char* asked;
    bool stops;
  };
  for (const Case& c : {Case{"x11", nullptr, false}, Case{"wayland", "wayland", false}, Case{"KMSDRM", nullptr, false},
                        Case{"offscreen", nullptr, true}, Case{"dummy", nullptr, true}, Case{"offscreen", "", true},
                        Case{"offscreen", "x11", true}, Case{"offscreen", "offscreen", false},
                        Case{"dummy", "dummy", false}, Case{"offscreen", "x11,OffScreen", false},
                        Case{"dummy", "dummy,x11", false}, Case{"dummy", "dumm", true}, Case{nullptr, nullptr, true}}) {
    const auto why = desktop::missingDisplay(c.chosen, c.asked);
    const std::string label = std::string(c.chosen ? c.chosen : "(none)") + " / " + (c.asked ? c.asked : "(unset)");
    EXPECT_EQ(why.has_value(), c.stops) << label;
    if (why) {
      EXPECT_NE(why->find("no display"), std::string::npos) << *why;
      EXPECT_NE(why->find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << *why;
    }
  }
}

}  // namespace

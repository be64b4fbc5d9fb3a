// Telling a machine with a graphics card from one without, by its render nodes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/drawing_choice.h"

namespace fs = std::filesystem;

TEST(DrawingChoice, AGraphicsCardIsARenderNodeInTheDeviceFolder) {
#ifdef __linux__
  const fs::path dri = fs::temp_directory_path() / ("drawing-choice-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(dri);
  // The folder is built up step by step, from nothing to card0 to renderD128. The order matters,
  // because a render node made earlier would hide a wrong answer for card0.
  EXPECT_FALSE(desktop::hasGraphicsCard(dri)) << "no device folder at all";
  fs::create_directories(dri / "by-path");
  std::ofstream(dri / "card0").put('\n');
  EXPECT_FALSE(desktop::hasGraphicsCard(dri)) << "a display controller alone (card0) renders nothing";
  // This is an ordinary file, so the check must accept it without asking for a real device.
  std::ofstream(dri / "renderD128").put('\n');
  EXPECT_TRUE(desktop::hasGraphicsCard(dri));
  fs::remove_all(dri);
#else
  EXPECT_TRUE(desktop::hasGraphicsCard());
#endif
}

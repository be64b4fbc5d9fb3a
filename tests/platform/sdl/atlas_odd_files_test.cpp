// The atlas index and its pages, found to be a FIFO, a link to /dev/zero, a folder, a
// file over the limit, missing or without read permission: one message naming the file
// and the reason, at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/atlas.h"
#include "tests/platform/common/odd_files.h"

namespace {

namespace fs = std::filesystem;

TEST(AtlasOddFiles, TheIndexAndAPageRefuseThemWithTheFileAndTheReason) {
  const fs::path dir = fs::temp_directory_path() / ("atlas_odd_files_" + std::to_string(::getpid()));
  struct Reader {
    const char* what;
    const char* file;
    std::size_t limit;
  };
  const Reader readers[] = {{"the index", "atlas.json", engine::readLimit::kContent},
                            {"a page", "atlas.png", engine::readLimit::kAtlasPage}};
  for (const Reader& r : readers) {
    for (const oddfiles::OddCase& c : oddfiles::kOddCases) {
      fs::remove_all(dir);
      fs::create_directories(dir);
      std::ofstream(dir / "atlas.json")
          << R"({"width": 2, "height": 2, "sprites": {"dot": {"x": 0, "y": 0, "w": 2, "h": 2}}})";
      desktop::Image sheet;
      sheet.width = sheet.height = 2;
      sheet.rgba.assign(16, 200);
      ASSERT_EQ(desktop::writePng((dir / "atlas.png").string(), sheet), "");
      if (!oddfiles::makeOdd(c.odd, dir / r.file, r.limit)) continue;
      auto loaded = desktop::loadAtlas(dir.string());
      ASSERT_TRUE(std::holds_alternative<desktop::AtlasError>(loaded)) << r.what << ", " << c.what;
      const std::string& message = std::get<desktop::AtlasError>(loaded).message;
      EXPECT_EQ(message.rfind((dir / r.file).string() + ": ", 0), 0u) << r.what << ", " << c.what << ": " << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << r.what << ", " << c.what << ": " << message;
      if (c.odd == oddfiles::Odd::TooBig) {
        EXPECT_NE(message.find(oddfiles::sizeAndLimit(r.limit)), std::string::npos) << message;
      }
    }
  }
  fs::remove_all(dir);
}

}  // namespace

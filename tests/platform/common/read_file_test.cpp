// The one file reader: a regular file is read whole; anything else is refused at once
// with the reason, never waited on (a FIFO without a writer) nor read without end (a
// device), and a file over its limit is refused with its size and the limit.
#include "engine/read_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "odd_files.h"

namespace {

namespace fs = std::filesystem;

fs::path readerFolder() {
  return fs::temp_directory_path() / ("read_file_test_" + std::to_string(::getpid()));
}

TEST(ReadFile, EachOddFileIsRefusedAtOnceWithItsReason) {
  for (const std::size_t limit : {engine::readLimit::kPreferences, engine::readLimit::kSettings,
                                  engine::readLimit::kContent, engine::readLimit::kScript,
                                  engine::readLimit::kAtlasPage}) {
    for (const oddfiles::OddCase& c : oddfiles::kOddCases) {
      const fs::path file = readerFolder() / "odd";
      if (!oddfiles::makeOdd(c.odd, file, limit)) continue;
      engine::ReadError error;
      EXPECT_FALSE(engine::readFile(file.string(), limit, &error)) << c.what;
      EXPECT_NE(error.code, 0) << c.what;
      EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.what << ": " << error.reason;
      if (c.odd == oddfiles::Odd::TooBig) {
        EXPECT_NE(error.reason.find(oddfiles::sizeAndLimit(limit)), std::string::npos) << error.reason;
      }
      EXPECT_EQ(error.code == ENOENT, c.odd == oddfiles::Odd::Missing) << c.what;
    }
  }
  fs::remove_all(readerFolder());
}

TEST(ReadFile, ARegularFileOrALinkToOneIsReadWholeUpToTheLimit) {
  const fs::path dir = readerFolder() / "regular";
  fs::create_directories(dir);
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t limit;
    bool read;
  };
  const Case cases[] = {
      {"empty", "", 4, true},
      {"exactly the limit", "abcd", 4, true},
      {"one byte over", "abcde", 4, false},
      {"bytes of every value", std::string("\0\x01\xff{}", 5), 16, true},
      {"bigger than one read", std::string(100000, 'x'), 200000, true},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / "file";
    { std::ofstream(file, std::ios::binary) << c.bytes; }
    fs::remove(dir / "link");
    fs::create_symlink(file, dir / "link");
    for (const fs::path& path : {file, dir / "link"}) {
      const auto text = engine::readFile(path.string(), c.limit);
      EXPECT_EQ(text.has_value(), c.read) << c.what << " " << path;
      if (text) {
        EXPECT_EQ(*text, c.bytes) << c.what;
      }
    }
  }
  fs::remove_all(readerFolder());
}

}  // namespace

// The fuzzers' mutators: what they make fits the room libFuzzer gives, a JSON tree
// written out after a change always parses again (a string cut inside a character, a
// number pushed past its range), and a script change mostly gives lines game-sim takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "json_mutator.h"
#include "scripting/script.h"
#include "script_mutator.h"

namespace {

// Runs `rounds` changes in a row, each on what the previous one made, and returns every
// text made on the way.
template <class Mutate>
std::vector<std::string> chain(std::string text, std::size_t room, int rounds, Mutate mutate) {
  std::vector<std::string> made;
  std::vector<std::uint8_t> buffer(room);
  for (int i = 0; i < rounds; ++i) {
    if (text.size() > room) text.resize(room);
    std::copy(text.begin(), text.end(), buffer.begin());
    const std::size_t n = mutate(buffer.data(), text.size(), room, static_cast<unsigned>(i * 7919 + 1));
    EXPECT_LE(n, room);
    text.assign(reinterpret_cast<const char*>(buffer.data()), n);
    made.push_back(text);
  }
  return made;
}

TEST(JsonMutator, ChangedTreesParseAgainAndFitTheirRoom) {
  fuzz::JsonVocabulary scenes;
  scenes.learnFolder(fuzz::sourcePath("content/scenes"), "", "", "scenes.json");
  ASSERT_FALSE(scenes.documents().empty());
  const std::string scene = scenes.documents().front();
  struct Case {
    const char* what;
    std::string start;
    std::size_t room;
    int rounds;
  };
  const Case cases[] = {
      {"a real scene", scene, 1 << 16, 150},
      // Values a careless change breaks: characters of two bytes, the largest numbers.
      {"characters of two bytes", R"({"name": "été", "tag": "ça"})", 4096, 2000},
      {"numbers at the edges", R"({"order": 9223372036854775807, "size": [-9223372036854775808, 1e308]})", 4096, 2000},
      {"too little room for a scene", scene, 64, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fuzz::JsonVocabulary words = scenes;
    words.learnDocument(c.start);
    int parsed = 0;
    const auto mutate = [&](std::uint8_t* d, std::size_t s, std::size_t m, unsigned seed) {
      return fuzz::mutateJson(d, s, m, seed, words);
    };
    const auto made = chain(c.start, c.room, c.rounds, mutate);
    for (const std::string& t : made) parsed += nlohmann::json::accept(t) ? 1 : 0;
    // Without libFuzzer there are no byte changes: a text that fits is always whole JSON.
    if (c.room > 1000) {
      EXPECT_EQ(parsed, static_cast<int>(made.size()));
    }
  }
}

TEST(ScriptMutator, MostChangedLinesAreCommands) {
  const fuzz::ScriptWords words{{"button_start", "orange_1"}, {"first"}, {"Drag"}, {"MainMenu", "3"}, {"Music"}};
  int lines = 0;
  int commands = 0;
  const auto made = chain("frames 1\n", 2048, 400, [&](std::uint8_t* d, std::size_t s, std::size_t m, unsigned seed) {
    return fuzz::mutateScript(d, s, m, seed, words);
  });
  for (const std::string& script : made) {
    std::size_t start = 0;
    while (start < script.size()) {
      const std::size_t end = std::min(script.find('\n', start), script.size());
      ++lines;
      commands += std::holds_alternative<scripting::Command>(scripting::parseCommand(script.substr(start, end - start)));
      start = end + 1;
    }
  }
  ASSERT_GT(lines, 0);
  // Some lines get a number on purpose that no command takes (nan, 1e-300).
  EXPECT_GT(commands * 10, lines * 8) << commands << " of " << lines << " lines parse";
}

}  // namespace

// game-sim's script: parsing, and what a run prints.
#include <sstream>

#include "platform/headless/simulator.h"
#include "scripting/script.h"
#include "test_support.h"

using namespace enginetest;

TEST(Script, ParsesCommandsAndRejectsBadLines) {
  // std::get throws if the line was rejected, so a good line that yields an error fails the test
  // here.
  auto cmd = [](const char* line) { return std::get<scripting::Command>(scripting::parseCommand(line)); };
  EXPECT_EQ(cmd("  # only a comment").kind, scripting::Command::Kind::None);
  EXPECT_EQ(cmd("frames 12 # twelve").count, 12);
  // Every part of the line lands in its own member: tag, value "first", index 2, the point (1.5,
  // -2) and, last, the count 4.
  auto drag = cmd("drag tag=first[2] to 1.5,-2 4");
  EXPECT_EQ(drag.selector.by, scripting::Selector::By::Tag);
  EXPECT_EQ(drag.selector.value, "first");
  EXPECT_EQ(drag.selector.nth, 2);
  EXPECT_EQ(drag.count, 4);
  EXPECT_EQ(drag.target.point, (engine::Vec2{1.5f, -2}));
  // Without a number at the end the count is 10, and the target is a selector in place of a point.
  auto hold = cmd("hold name=apple to class=Basket1");
  EXPECT_EQ(hold.count, 10);
  ASSERT_TRUE(hold.target.selector);
  EXPECT_EQ(hold.target.selector->value, "Basket1");
  for (const char* name : {"space", "enter", "tab", "left", "right", "up", "down", "0", "9"}) {
    const auto key = cmd((std::string("key ") + name).c_str());
    EXPECT_EQ(key.kind, scripting::Command::Kind::Key) << name;
    EXPECT_EQ(engine::keyNamed(key.text), engine::keyNamed(name)) << name;
    // Needed beside the comparison above: two names that are both unknown would compare equal.
    EXPECT_TRUE(engine::keyNamed(name)) << name;
  }
  EXPECT_EQ(engine::keyNamed("7"), engine::Key::Digit7);
  EXPECT_EQ(engine::digitOf(engine::Key::Digit7), 7);
  EXPECT_EQ(engine::digitOf(engine::Key::Space), std::nullopt);
  // Among the less obvious ones: 1e400 overflows a double, "nan" is no usable time, a count of 0
  // is refused, key names are case-sensitive, and extra words after a complete command are an
  // error.
  for (const char* bad : {"jump 1", "frames", "frames -1", "frames x", "dt 0", "wait nan", "press 1", "tap apple",
                          "drag name=a 1,2", "drag name=a to nowhere", "drag name=a to 1,2 0", "dump name=",
                          "release now", "tap name=a[x]", "wait 1e400", "key", "key escape", "key 10", "key Space",
                          "key space enter"})
    EXPECT_TRUE(std::holds_alternative<scripting::ScriptError>(scripting::parseCommand(bad))) << bad;
}

TEST(Script, RunPrintsEventsAndABadLineStopsWithStatusTwo) {
  engine::Registry registry;
  registry.add<Recorder>("Recorder");
  engine::ContentSource src;
  src.displayPrefix = "content/";
  // Serves the content from memory by relative path, without the display prefix. Other files are
  // reported as absent, and the load has to succeed all the same.
  src.read = [](const std::string& rel) -> std::optional<std::string> {
    if (rel == "scenes/scenes.json") return R"({"scenes": [{"index": 0, "name": "MainMenu", "file": "m.json"}]})";
    if (rel == "scenes/m.json")
      return R"({"objects": [{"name": "b", "collider": {"size": [2, 2]}, "audio": {"clip": "click"},
                 "behaviours": [{"class": "Recorder"}]}]})";
    return std::nullopt;
  };
  auto cat = engine::SceneCatalogue::load(src, registry);
  ASSERT_TRUE(std::holds_alternative<engine::SceneCatalogue>(cat));
  std::ostringstream out;
  headless::SimOptions options;
  // The simulator writes through this pointer, so the stream is declared before it and outlives
  // it.
  options.out = &out;
  headless::Simulator sim(std::get<engine::SceneCatalogue>(cat), registry, {}, options);
  std::istringstream script("frames 2\ntap name=b\ndump name=b\npref Music no\nbogus line\nframes 5\n");
  EXPECT_EQ(sim.runScript(script), 2);
  std::vector<nlohmann::json> lines;
  std::istringstream in(out.str());
  // Each printed line has to be a JSON value by itself; parse throws on anything else.
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front()["event"], "scene");
  EXPECT_EQ(lines.front()["frame"], 1);
  // The error is the last line, and the dump stands right before it, so setting the preference
  // prints nothing in between.
  const auto& dump = lines[lines.size() - 2];
  EXPECT_EQ(dump["event"], "dump");
  EXPECT_EQ(dump["objects"][0]["name"], "b");
  EXPECT_EQ(dump["objects"][0]["behaviours"][0]["class"], "Recorder");
  EXPECT_EQ(lines.back()["event"], "error");
  EXPECT_NE(lines.back()["text"].get<std::string>().find("line 5"), std::string::npos);
  // Had the last line run its 5 frames as well, the count would have reached 9.
  EXPECT_EQ(lines.back()["frame"], 4) << "frames after the bad line never ran";
}

// The script interpreter on a host of the test's own: a world of three small scenes,
// frames that can run out (a window closed), and a restart that asks for the first
// scene again, as the game and game-sim do.
#include "scripting/script_interpreter.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "platform/headless/service_bundle.h"

namespace {

// "first" (build index 0), "second" (1) and "2nd" (2), each with one object of its name.
engine::SceneCatalogue threeScenes(const engine::Registry& registry) {
  engine::ContentSource source;
  source.displayPrefix = "content/";
  source.read = [](const std::string& rel) -> std::optional<std::string> {
    if (rel == "scenes/scenes.json")
      return R"({"scenes": [{"index": 0, "name": "first", "file": "a.json"},
                            {"index": 1, "name": "second", "file": "b.json"},
                            {"index": 2, "name": "2nd", "file": "c.json"}]})";
    if (rel == "scenes/a.json") return R"({"objects": [{"name": "in_first"}]})";
    if (rel == "scenes/b.json") return R"({"objects": [{"name": "in_second"}]})";
    if (rel == "scenes/c.json") return R"({"objects": [{"name": "in_2nd"}]})";
    return std::nullopt;
  };
  auto loaded = engine::SceneCatalogue::load(source, registry);
  if (auto* e = std::get_if<engine::ContentError>(&loaded)) ADD_FAILURE() << e->message;
  return std::move(std::get<engine::SceneCatalogue>(loaded));
}

class TestHost final : public scripting::ScriptHost {
 public:
  // `framesLeft` frames can run (then the window is closed); all when negative.
  explicit TestHost(long long framesLeft = -1) : catalogue_(threeScenes(registry_)), framesLeft_(framesLeft) {
    restart();
    restarts = 0;
  }
  engine::World& world() override { return *world_; }
  engine::PreferenceStore& prefs() override { return services_.prefs; }
  bool frame(double dt) override {
    if (framesLeft_ == 0) return false;
    if (framesLeft_ > 0) --framesLeft_;
    ++frames;
    world_->step(dt);
    return true;
  }
  void restart() override {
    ++restarts;
    world_.reset();
    world_ = std::make_unique<engine::World>(catalogue_, services_.services());
    world_->loadScene("first");
  }
  // The scenes entered, in order.
  [[nodiscard]] std::vector<std::string> entered() const {
    std::vector<std::string> out;
    for (const auto& e : services_.events.ofType("scene")) out.push_back(e.fields["name"].get<std::string>());
    return out;
  }

  long long frames = 0;
  int restarts = 0;

 private:
  engine::Registry registry_;
  engine::SceneCatalogue catalogue_;
  headless::HeadlessServices services_;
  long long framesLeft_;
  std::unique_ptr<engine::World> world_;
};

scripting::ScriptEnd runScript(scripting::ScriptInterpreter& interpreter, const std::string& script) {
  std::istringstream in(script);
  return interpreter.runScript(in);
}

struct LoadCase {
  const char* what;
  const char* script;
  std::vector<std::string> entered;
};

// A load enters its scene, by name or by build index, even when another load still
// waits for its frame (the first scene after a start or a restart): that one is entered
// first rather than winning over the script's.
TEST(ScriptInterpreter, ALoadEntersItsSceneEvenWithALoadStillWaiting) {
  const std::vector<LoadCase> cases = {
      {"by name at the start", "load second\nframes 1\n", {"first", "second"}},
      {"by build index", "load 1\nframes 1\n", {"first", "second"}},
      {"by build index with leading zeros", "load 001\nframes 1\n", {"first", "second"}},
      {"a name that starts with a digit", "load 2nd\nframes 1\n", {"first", "2nd"}},
      {"right after a restart", "frames 1\nrestart\nload second\nframes 1\n", {"first", "first", "second"}},
      {"two loads in a row", "load second\nload 2nd\nframes 1\n", {"first", "second", "2nd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestHost host;
    scripting::ScriptInterpreter interpreter(host);
    const auto end = runScript(interpreter, c.script);
    EXPECT_EQ(end.why, scripting::ScriptEnd::Why::Done) << end.error;
    EXPECT_EQ(host.entered(), c.entered);
    EXPECT_EQ(host.world().currentScene()->name, c.entered.back());
  }
}

TEST(ScriptInterpreter, ABadLineStopsTheScriptWithItsNumberAndReason) {
  struct Case {
    const char* script;
    int line;
    const char* error;
    long long frames = -1;  // the frames run before the bad line, when it matters
  };
  const std::vector<Case> cases = {
      {"frames 1\nload third\nframes 5\n", 2, "load: no scene third"},
      {"load 3\n", 1, "load: no scene 3"},
      {"load -1\n", 1, "load: no scene -1"},
      {"load 123456\n", 1, "load: no scene 123456"},
      {"# a comment\n\ntap name=nowhere\n", 3, "tap: no active object matches nowhere"},
      {"drag name=in_first to name=nowhere\n", 1, "drag: no object matches the target"},
      {"frames 1\nfly away\n", 2, "unknown command \"fly\""},
      // A wait runs no more frames than `frames` may: refused before its first frame.
      {"dt 0.0001\nwait 86400\n", 2,
       "wait: 86400 s at a frame time of 0.0001 s is 864000000 frames, more than 10000000 (a longer dt, or the "
       "wait split over more lines)",
       1},
      {"dt 0.001\nframes 2\nwait 10000.5\n", 3,
       "wait: 10000.5 s at a frame time of 0.001 s is 10000500 frames, more than 10000000 (a longer dt, or the "
       "wait split over more lines)",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    TestHost host;
    scripting::ScriptInterpreter interpreter(host);
    interpreter.frames(1);  // the first scene is in
    const auto end = runScript(interpreter, c.script);
    EXPECT_EQ(end.why, scripting::ScriptEnd::Why::BadLine);
    EXPECT_EQ(end.line, c.line);
    EXPECT_EQ(end.error, c.error);
    if (c.frames >= 0) {
      EXPECT_EQ(host.frames, c.frames);
    }
  }
}

// A script in memory (the browser's) runs as the same script read from a stream: the
// same lines, numbered the same, with or without a newline at its end.
TEST(ScriptInterpreter, AScriptInMemoryRunsAsTheSameScriptFromAStream) {
  const std::vector<std::string> scripts = {
      "",
      "\n",
      "load second",
      "load second\nframes 1\n",
      "\n\nload second\n\nframes 1",
      "# a comment\nframes 1\nfly away\n",
      "frames 1\n\n\nload third",
      "load 2nd\r\nframes 1\r\n",
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script);
    TestHost streamedHost, inMemoryHost;
    scripting::ScriptInterpreter streamed(streamedHost), inMemory(inMemoryHost);
    const auto fromStream = runScript(streamed, script);
    const auto fromMemory = inMemory.runText(script);
    EXPECT_EQ(fromMemory.why, fromStream.why);
    EXPECT_EQ(fromMemory.line, fromStream.line);
    EXPECT_EQ(fromMemory.error, fromStream.error);
    EXPECT_EQ(inMemoryHost.entered(), streamedHost.entered());
    EXPECT_EQ(inMemoryHost.frames, streamedHost.frames);
  }
}

// When the host can run no more frames, whatever waits for frames stops and the lines
// after it are not run.
TEST(ScriptInterpreter, TheHostsLastFrameEndsTheScript) {
  const std::vector<std::string> scripts = {
      "frames 3\nframes 10\npref Music no\n",
      "wait 100\npref Music no\n",
      "frames 1\ntap name=in_first\nframes 1\ntap name=in_first\ntap name=in_first\npref Music no\n",
      "frames 1\ndrag name=in_first to 3,3 40\npref Music no\n",
      "restart\nload second\nload 2nd\nload first\nload second\nload 2nd\nload first\npref Music no\n",
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script);
    TestHost host(5);
    scripting::ScriptInterpreter interpreter(host);
    const auto end = runScript(interpreter, script);
    EXPECT_EQ(end.why, scripting::ScriptEnd::Why::Closed);
    EXPECT_TRUE(interpreter.closed());
    EXPECT_EQ(host.frames, 5);
    EXPECT_EQ(host.prefs().get("Music"), "") << "a line after the last frame ran";
  }
}

// The frame time, the pointer and the preferences outlive a restart; the world is the new one.
TEST(ScriptInterpreter, ARestartKeepsTheScriptsStateAndTakesTheNewWorld) {
  TestHost host;
  scripting::ScriptInterpreter interpreter(host);
  const auto end = runScript(interpreter, "dt 0.05\npref Music no\nframes 2\nrestart\nframes 2\n");
  ASSERT_EQ(end.why, scripting::ScriptEnd::Why::Done) << end.error;
  EXPECT_EQ(host.restarts, 1);
  EXPECT_DOUBLE_EQ(interpreter.dt(), 0.05);
  EXPECT_NEAR(host.world().time(), 0.1, 1e-9) << "the new world ran two frames of the script's frame time";
  EXPECT_EQ(host.prefs().get("Music"), "no");
  ASSERT_EQ(interpreter.select(scripting::Selector{scripting::Selector::By::Name, "in_first"}).size(), 1u);
}

}  // namespace

// The window's script runner plays game-sim's scripts frame for frame as game-sim does:
// the same script gives the same events on the same frames.
#include "platform/sdl/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "apps/common/game_setup.h"
#include "platform/headless/simulator.h"

namespace {

// Replays scripts on the real game content along two routes, the simulator's own runScript() and a
// desktop::ScriptRunner driven through callbacks, and compares the event logs they leave.
// simulator() gives both routes the same seed, settings and options, so a difference in the logs
// comes from how the script was run. viaRunner() returns the runner's status with the log; the
// tests expect 0 for a full run, 1 for a closed window and 2 for a bad line. SetUp() must fill the
// catalogue before simulator() dereferences it.
class RealContent : public ::testing::Test {
 protected:
  void SetUp() override {
    game::registerGame(registry_);
    auto content = game::loadGameContent(GAME_CONTENT_DIR, registry_);
    // The streamed std::get runs only on failure, when the variant holds the error text; a fatal
    // failure here also keeps the test body from running.
    ASSERT_TRUE(std::holds_alternative<engine::SceneCatalogue>(content)) << std::get<std::string>(content);
    catalogue_ = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(content)));
  }
  std::unique_ptr<headless::Simulator> simulator() {
    headless::SimOptions options;
    options.seed = 7;
    options.printWarnings = false;
    return std::make_unique<headless::Simulator>(*catalogue_, registry_, game::Settings{}, options);
  }
  static std::vector<std::string> lines(headless::Simulator& sim) {
    std::vector<std::string> out;
    for (const auto& e : sim.events().events) out.push_back(engine::toJsonLine(e));
    return out;
  }
  // Runs `script` through the window's runner on a simulator's world, one world step a frame.
  std::pair<int, std::vector<std::string>> viaRunner(const std::string& script, std::string* errors = nullptr,
                                                     int framesUntilClosed = -1) {
    auto sim = simulator();
    int frames = 0;
    desktop::ScriptRunner runner(sim->world(), sim->prefs(),
                                 {[&](double dt) {
                                    // Checked before counting: with framesUntilClosed at 5, five
                                    // calls step the world and the sixth returns false without a
                                    // step. The default -1 never closes.
                                    if (framesUntilClosed >= 0 && frames >= framesUntilClosed) return false;
                                    ++frames;
                                    sim->world().step(dt);
                                    return true;
                                  },
                                  [&]() -> engine::World& {
                                    // The world is asked for again after the restart, as the frame
                                    // callback does on each call, so neither keeps a reference
                                    // from before it.
                                    sim->restart();
                                    return sim->world();
                                  }});
    std::string err;
    const int status = runner.runScript(script, err);
    if (errors) *errors = err;
    return {status, lines(*sim)};
  }

  engine::Registry registry_;
  std::unique_ptr<engine::SceneCatalogue> catalogue_;
};

TEST_F(RealContent, TheRunnerMatchesGameSimFrameForFrame) {
  const std::string script =
      "frames 3\n"
      "tap name=button_start\n"
      "wait 1.5\n"
      "dump name=FruitLevel\n"
      "tap name=FruitLevel\n"
      "wait 1.2\n"
      "solve\n"
      "wait 6\n"
      "dt 0.05\n"
      "press 0 0\n"
      "move 1 1\n"
      "frames 2\n"
      "release\n"
      "frames 2\n"
      "restart\n"
      "frames 1\n"
      "pref Music no\n"
      "load 12\n"
      "frames 3\n"
      "hold class=Drag1 to 0,0 4\n"
      "dump\n";
  auto sim = simulator();
  std::istringstream in(script);
  const int simStatus = sim->runScript(in);
  const auto [runnerStatus, runnerLines] = viaRunner(script);
  const auto simLines = lines(*sim);
  EXPECT_EQ(simStatus, 0);
  EXPECT_EQ(runnerStatus, simStatus);
  EXPECT_EQ(runnerLines, simLines);
  // Two empty logs would also compare equal, so the match above proves something only if events
  // were logged.
  EXPECT_GT(simLines.size(), 3u) << "the script did something";
}

TEST_F(RealContent, ABadLineStopsTheScriptWithItsNumber) {
  std::string errors;
  const auto [status, events] = viaRunner("frames 1\nfly away\nframes 5\n", &errors);
  EXPECT_EQ(status, 2);
  // rfind from position 0 finds only a match at the very start, so this tests the prefix.
  EXPECT_EQ(errors.rfind("script line 2: ", 0), 0u) << errors;
  const auto [status2, events2] = viaRunner("tap name=no_such_object\n", &errors);
  EXPECT_EQ(status2, 2);
  EXPECT_NE(errors.find("tap: no active object matches no_such_object"), std::string::npos) << errors;
}

TEST_F(RealContent, ClosingTheWindowEndsTheScript) {
  std::string errors;
  // The first command wants ten frames and gets five, so the script ends inside it; closing gives
  // a status but no error text.
  const auto [status, events] = viaRunner("frames 10\nwait 100\nsolve\nframes 10\n", &errors, 5);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors, "");
}

}  // namespace

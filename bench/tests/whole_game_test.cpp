// The whole-game run counts a level as completed when its solve moved the game on, and
// names the levels it could not finish; a bad line stops the run and is reported.
#include <fstream>
#include <set>
#include <sstream>
#include <variant>

#include "apps/common/game_setup.h"
#include "tests/engine/fast_path_fixture.h"
#include "platform/headless/simulator.h"
#include "whole_game.h"

namespace {

constexpr const char* kFinishes = R"({"objects": [
  {"name": "pear", "position": [-4, 0], "collider": {"shape": "circle", "radius": 0.5}, "behaviours": [{"class": "Carried"}]},
  {"name": "basket", "position": [4, 0], "collider": {"size": [2, 2], "trigger": true}, "behaviours": [{"class": "Goal", "next": "level_b"}]}]})";
constexpr const char* kNeverFinishes = R"({"objects": [
  {"name": "pear", "position": [-4, 0], "collider": {"shape": "circle", "radius": 0.5}, "behaviours": [{"class": "Carried"}]},
  {"name": "basket", "position": [4, 0], "collider": {"size": [2, 2], "trigger": true}, "behaviours": [{"class": "Goal"}]}]})";

struct Game {
  benchtest::Fixture fixture;
  std::unique_ptr<headless::Simulator> sim;
  Game() {
    fixture.addScene("Choose", R"({"objects": []})");
    fixture.addScene("level_a", kFinishes);
    fixture.addScene("level_b", kNeverFinishes);
    const engine::SceneCatalogue* c = fixture.catalogue();
    if (!c) return;
    headless::SimOptions options;
    options.start = "Choose";
    options.printWarnings = false;
    sim = std::make_unique<headless::Simulator>(*c, fixture.registry, game::Settings{}, options);
    sim->frames(1);
  }
  bench::WholeGame play(const std::string& script) {
    std::istringstream in(script);
    return bench::playScript(*sim, in);
  }
};

TEST(WholeGame, CountsTheLevelsSolveFinishesAndNamesTheOthers) {
  Game g;
  ASSERT_TRUE(g.sim);
  const auto run = g.play(
      "solve  # on a menu: not a level\n"
      "load level_a\nframes 1\nsolve\nwait 1\n"  // finishes: on to level_b
      "solve\nwait 1\n"                            // level_b never finishes
      "load Choose\nframes 2\n"
      "load level_b\nframes 1\nsolve\n");         // the last line: still stuck at the end
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.levels, 3);
  EXPECT_EQ(run.completed, 1);
  EXPECT_EQ(run.stuck, (std::vector<std::string>{"level_b", "level_b"}));
  EXPECT_EQ(run.frames, g.sim->world().frame());
  EXPECT_GT(run.frames, 120);
}

TEST(WholeGame, StopsAtABadLine) {
  Game g;
  ASSERT_TRUE(g.sim);
  const auto run = g.play("frames 2\nfly away\nload level_a\n");
  EXPECT_NE(run.error.find("line 2"), std::string::npos) << run.error;
  EXPECT_EQ(g.sim->world().currentScene()->name, "Choose") << "nothing after the bad line ran";
}

// The scripts of scripts/bench.sh run on the game as it is: every line works, and the
// memory run shows every scene of the scene list.
TEST(BenchScripts, RunOnTheGameAndShowEveryScene) {
  engine::Registry registry;
  game::registerGame(registry);
  auto content = game::loadGameContent(game::findContentDir({}), registry);
  ASSERT_FALSE(std::holds_alternative<std::string>(content)) << std::get<std::string>(content);
  const auto& catalogue = std::get<engine::SceneCatalogue>(content);
  for (const std::string name : {"whole_game.sim", "every_scene.sim"}) {
    SCOPED_TRACE(name);
    headless::SimOptions options;
    options.seed = 42;
    options.printWarnings = false;
    headless::Simulator sim(catalogue, registry, game::Settings{}, options);
    std::ifstream script(std::string(GAME_BENCH_DIR) + "/" + name);
    ASSERT_TRUE(script);
    const auto run = bench::playScript(sim, script);
    EXPECT_EQ(run.error, "");
    std::set<std::string> shown;
    for (const auto& e : sim.events().ofType("scene")) shown.insert(e.fields.at("name").get<std::string>());
    if (std::string(name) == "every_scene.sim")
      for (const auto& s : catalogue.scenes()) EXPECT_TRUE(shown.count(s.name)) << s.name << " is not shown";
    else
      EXPECT_EQ(run.levels, 20) << "a solve for every level";
  }
}

}  // namespace

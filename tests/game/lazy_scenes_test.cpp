// The browser parses each scene when the game first enters it (engine::SceneParsing::
// WhenUsed). Every scene of the game's content, entered that way in an order unlike the
// file order (so that the prefabs shared with scenes parsed before are taken from the
// cache), must make the same world as the catalogue that parsed everything at load.
#include <gtest/gtest.h>

#include "apps/common/game_setup.h"
#include "game_probe.h"
#include "platform/headless/simulator.h"

namespace gametest {
namespace {

std::uint64_t enter(const engine::SceneCatalogue& catalogue, const engine::Registry& registry,
                    const game::Settings& settings, const std::string& scene) {
  headless::SimOptions options;
  options.start = scene;
  options.seed = 7;
  options.printWarnings = false;
  headless::Simulator sim(catalogue, registry, settings, options);
  sim.frames(3);
  return gameprobe::stateHash(sim.world());
}

TEST(LazyScenes, EachSceneEnteredWhenUsedMakesTheSameWorldAsTheOneParsedAtLoad) {
  auto loaded = gameprobe::loadGame();
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<gameprobe::GameContent>>(loaded)) << std::get<std::string>(loaded);
  const auto& eager = *std::get<std::unique_ptr<gameprobe::GameContent>>(loaded);
  auto lazyLoaded = game::loadGameContent(eager.dir, eager.registry, engine::SceneParsing::WhenUsed);
  ASSERT_TRUE(std::holds_alternative<engine::SceneCatalogue>(lazyLoaded)) << std::get<std::string>(lazyLoaded);
  const auto& lazy = std::get<engine::SceneCatalogue>(lazyLoaded);
  ASSERT_EQ(lazy.count(), eager.catalogue->count());

  // From the last scene to the first, every other one by name, the rest by build index.
  for (int i = lazy.count() - 1; i >= 0; --i) {
    const engine::SceneDef& want = *eager.catalogue->byIndex(i);
    const engine::SceneDef* got = i % 2 ? lazy.byName(want.name) : lazy.byIndex(i);
    ASSERT_NE(got, nullptr) << want.name;
    EXPECT_EQ(got, lazy.byIndex(i)) << want.name << ": parsed once, at one place";
    EXPECT_EQ(got->name, want.name);
    EXPECT_EQ(got->index, want.index);
    EXPECT_EQ(got->file, want.file);
    EXPECT_EQ(got->objects.size(), want.objects.size()) << want.name;
    EXPECT_EQ(got->templates.size(), want.templates.size()) << want.name;
    EXPECT_EQ(enter(lazy, eager.registry, eager.settings, want.name),
              enter(*eager.catalogue, eager.registry, eager.settings, want.name))
        << want.name;
  }
}

}  // namespace
}  // namespace gametest

// Entering a scene creates it afresh from its data: by name or by build index, at the
// program's start or after the scene was played and left, it starts the same way.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "journey.h"

namespace gametest {
namespace {

// The layout of the objects a load created (survivors of earlier scenes left out); the
// random deal of pictures is left out too, as each entry deals anew.
std::uint64_t layoutSince(engine::World& world, const std::set<engine::ObjectId>& before) {
  std::vector<engine::GameObject*> created;
  for (engine::GameObject* o : world.objects())
    if (!before.count(o->id())) created.push_back(o);
  return gameprobe::stateHash(created, gameprobe::HashScope::Layout);
}

std::set<engine::ObjectId> ids(engine::World& world) {
  std::set<engine::ObjectId> out;
  for (engine::GameObject* o : world.objects()) out.insert(o->id());
  return out;
}

// Everything a child could do in the scene: play it, then poke every touchable object.
// The stored sound choice is put back afterwards: it is meant to outlive the scene (the
// menu shows it again on entry), and a poke may land on the sound button.
void playAround(Player& p) {
  const std::string music = p.sim().prefs().get("Music");
  p.playLevel();
  for (int i = 0; i < 8; ++i) {
    std::vector<std::string> names;
    for (engine::GameObject* o : p.world().objects())
      if (o->collider() && o->activeInHierarchy()) names.push_back(o->name());
    if (i < static_cast<int>(names.size())) p.tap(names[static_cast<std::size_t>(i)]);
  }
  p.sim().waitSeconds(2);
  p.sim().prefs().set("Music", music);
}

TEST(SceneEntry, EveryEntryOfASceneStartsItTheSameWay) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  for (const auto& scene : content->catalogue->scenes()) {
    SCOPED_TRACE("scene \"" + scene.name + "\" (build index " + std::to_string(scene.index) + ")");
    Player p(*content, 3, scene.name);
    p.sim().frames(1);
    const std::uint64_t atStart = layoutSince(p.world(), {});
    ASSERT_EQ(p.sceneName(), scene.name);

    playAround(p);
    auto before = ids(p.world());
    p.enter(scene.name);
    EXPECT_EQ(layoutSince(p.world(), before), atStart) << "entered again by name";

    playAround(p);
    before = ids(p.world());
    p.enter(std::to_string(scene.index));
    EXPECT_EQ(p.sceneName(), scene.name);
    EXPECT_EQ(layoutSince(p.world(), before), atStart) << "entered again by build index";
  }
}

}  // namespace
}  // namespace gametest

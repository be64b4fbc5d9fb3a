// The stress scene stays a stress: every picture moves every frame and contacts keep
// beginning, so the benchmark measures moving, overlapping pictures and not a still
// picture a faster engine could skip.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "stress_scene.h"

namespace {

TEST(StressScene, EveryPictureMovesAndContactsKeepBeginning) {
  bench::StressWorld stress(2500);
  engine::World& world = stress.world();
  const auto objects = world.objects();
  ASSERT_EQ(objects.size(), 2500u);
  const auto entered = [&] {
    long long n = 0;
    for (auto* o : objects) n += o->behaviour<bench::Wanderer>()->entered;
    return n;
  };
  long long last = entered();
  EXPECT_GT(last, 500) << "many pictures touch a neighbour from the start";
  for (int window = 0; window < 6; ++window) {
    std::vector<engine::Vec3> before;
    for (auto* o : objects) before.push_back(o->position());
    for (int f = 0; f < 10; ++f) world.step(1.0 / 60);
    for (std::size_t i = 0; i < objects.size(); ++i) ASSERT_NE(objects[i]->position(), before[i]) << objects[i]->name();
    const long long now = entered();
    EXPECT_GT(now - last, 100) << "new contacts in frames " << window * 10 << " to " << window * 10 + 9;
    last = now;
  }
  EXPECT_EQ(world.drawList().items.size(), 2500u) << "every picture is drawn";
}

}  // namespace

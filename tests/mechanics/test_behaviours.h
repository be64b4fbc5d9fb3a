// Behaviours that exist only in the tests: goal flags, a glide owner, a picture dealer and
// one completion controller per family, each written the way the mini-games write theirs.
#pragma once

#include <optional>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "mechanics/completion_controller.h"
#include "mechanics/glide.h"
#include "mechanics/picture_dealer.h"

namespace playtest {

// A goal flag, set by the test instead of a mini-game rule.
template <class Self>
struct GoalFlag : engine::Behaviour {
  bool done = false;
  static void reflect(engine::Fields<Self>& f) { f.field("done", &GoalFlag::done); }
};
struct GoalA final : GoalFlag<GoalA> {};
struct GoalB final : GoalFlag<GoalB> {};

// Starts glides the way the target rules do. A fixed-point glide of `obj` toward `target`
// starts in the next every-frame callback for each count of `pending`; with `contact`, a
// trigger entry starts a glide of `obj` toward the other collider's object instead.
// Every pass reads `obj`, `target` and `edge` afresh.
struct TestGlide final : engine::Behaviour {
  engine::ObjectRef obj;
  engine::Vec2 target;
  float edge = 0;
  float multiplier = 1;
  int test = 0;  // 0 farther than, 1 nearer than, 2 no test
  bool contact = false;
  static void reflect(engine::Fields<TestGlide>& f) {
    f.field("obj", &TestGlide::obj)
        .field("target", &TestGlide::target)
        .field("edge", &TestGlide::edge)
        .field("multiplier", &TestGlide::multiplier)
        .field("test", &TestGlide::test)
        .field("contact", &TestGlide::contact);
  }

  int pending = 0;
  std::optional<engine::Vec3> afterStart;  // the moving object right after the last start

  void onUpdate() override {
    for (; pending > 0; --pending) {
      startRoutine(game::loopingGlide(
          step(), kind(), [this] { return world().find(obj); },
          [this] { return std::optional<engine::Vec2>(target); }, [this] { return edge; }));
      noteStart();
    }
  }
  void onTriggerEnter(engine::Collider& other) override {
    if (!contact) return;
    startRoutine(game::loopingGlide(
        step(), kind(), [this] { return world().find(obj); },
        [&other] { return std::optional<engine::Vec2>(other.object().position().xy()); }, [this] { return edge; }));
    noteStart();
  }

 private:
  [[nodiscard]] float step() const { return game::glideStep(world(), multiplier); }
  [[nodiscard]] game::GlideTest kind() const {
    return test == 1 ? game::GlideTest::NearerThan : test == 2 ? game::GlideTest::None : game::GlideTest::FartherThan;
  }
  void noteStart() {
    if (auto* o = world().find(obj)) afterStart = o->position();
  }
};

// A picture dealer, named the way the feeding and winter games name theirs.
struct TestDealer final : game::PictureDealer {
  static void reflect(engine::Fields<TestDealer>& f) { reflectDealer(f); }
};

// One controller per family, with two goals (one for the winter-like level).
inline constexpr game::Goal kTwoGoals[] = {game::goal<GoalA, &GoalA::done>, game::goal<GoalB, &GoalB::done>};
inline constexpr game::Goal kOneGoal[] = {game::goal<GoalA, &GoalA::done>};

using game::CompletionPlan;
using game::EntryPoint;
using game::SceneTarget;
using game::StepOrder;
using game::VictorySound;

// Fruit-like: WinMusic on the controller's object or beneath it.
inline constexpr CompletionPlan kOrchardWin{
    kTwoGoals, VictorySound::WinMusicBelow, StepOrder::SoundFirst, 4, 5, {SceneTarget::at(0)}, "EndScene"};
// Toy-room and feeding-like: WinMusic on its own object.
// Also the last level of a chain, giving the sticker of "Shelves".
inline constexpr CompletionPlan kShelfWin{
    kTwoGoals, VictorySound::WinMusicOnSelf, StepOrder::SoundFirst, 4, 5, {SceneTarget::named("after"), "Shelves"},
    "EndScene"};
// Pizza-like: ChildrenSound on its own object, 3 s and 4 s, `endScene`.
inline constexpr CompletionPlan kOvenWin{
    kTwoGoals, VictorySound::ChildrenSoundOnSelf, StepOrder::SoundFirst, 3, 4, {SceneTarget::named("after")},
    "endScene"};
// Homes-like: WinMusic on its own object, the routines first and the sound last.
// Also the last level of a chain, giving the sticker of "Burrows".
inline constexpr CompletionPlan kBurrowWin{
    kTwoGoals, VictorySound::WinMusicOnSelf, StepOrder::SoundLast, 4, 5, {SceneTarget::at(0), "Burrows"}, "EndScene"};
// Winter-like: one goal, the audio source on its own object, entered through Win().
inline constexpr CompletionPlan kSnowWin{
    kOneGoal, VictorySound::AudioSourceOnSelf, StepOrder::SoundFirst, 4, 5, {SceneTarget::named("after")}, "EndScene",
    EntryPoint::Win};

class OrchardWin final : public game::CompletionController<OrchardWin, kOrchardWin> {};
class ShelfWin final : public game::CompletionController<ShelfWin, kShelfWin> {};
class OvenWin final : public game::CompletionController<OvenWin, kOvenWin> {};
class BurrowWin final : public game::CompletionController<BurrowWin, kBurrowWin> {};
class SnowWin final : public game::CompletionController<SnowWin, kSnowWin> {};

inline void registerTestBehaviours(engine::Registry& r) {
  r.add<GoalA>("GoalA");
  r.add<GoalB>("GoalB");
  r.add<TestGlide>("TestGlide");
  r.add<TestDealer>("TestDealer");
  r.add<OrchardWin>("OrchardWin");
  r.add<ShelfWin>("ShelfWin");
  r.add<OvenWin>("OvenWin");
  r.add<BurrowWin>("BurrowWin");
  r.add<SnowWin>("SnowWin");
}

}  // namespace playtest

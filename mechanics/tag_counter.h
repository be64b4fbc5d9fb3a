// Counters that sit on a target and count the pictures of their tag that enter it. A
// counter is full from its third entry on and stays full; every entry counts, a repeated
// one too, and the count goes on past three. The fruit baskets count this way, and so do
// the toy boxes, which also take the entering toy out of the child's hand first.
#pragma once

#include <string_view>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "mechanics/catch_rule.h"
#include "mechanics/level_goal.h"

namespace game {

struct CounterParams {
  const char* tag;       // the tag of the pictures it counts ("first", "second", "third")
  const char* flagName;  // the name the goal flag has in the scenes ("rightOne" ...)
  // Runs on each counted picture before it is counted; null when the counter only counts.
  void (*freeze)(engine::GameObject& entrant);
};

// Destroys the first behaviour of class T on `object`, when it has one.
template <class T>
void destroyBehaviour(engine::GameObject& object) {
  if (T* b = object.behaviour<T>()) object.world().destroy(*b);
}

// `Self` is the named counter: `class one final : public TagCounter<one, kOne> {};`
template <class Self, const CounterParams& S>
class TagCounter : public engine::Behaviour, public CatchRule, public LevelGoal {
 public:
  // The controllers name the flag through this type: only the named class derives from it.
  using Family = TagCounter;

  bool flag = false;  // the goal flag: full

  static void reflect(engine::Fields<Self>& f) { f.field(S.flagName, &TagCounter::flag); }

  [[nodiscard]] int count() const noexcept { return count_; }
  [[nodiscard]] bool goalMet() const noexcept override { return flag; }

  // A counter that freezes what it counts catches it: a picture of its tag, at its own
  // target. One that only counts catches nothing.
  [[nodiscard]] bool takes(engine::GameObject& picture, engine::GameObject& target) const override {
    return S.freeze != nullptr && &target == &object() && counts(picture);
  }

  void onTriggerEnter(engine::Collider& other) override {
    engine::GameObject& entrant = other.object();
    if (!counts(entrant)) return;
    if (auto* freeze = S.freeze) freeze(entrant);  // counters of the fruit freeze nothing
    ++count_;
    if (count_ > 2) flag = true;
  }

 private:
  [[nodiscard]] static bool counts(const engine::GameObject& entrant) {
    return entrant.tag() == std::string_view(S.tag);
  }

  int count_ = 0;  // entries counted so far
};

}  // namespace game

// The ingredient rules, one on each ingredient of a pizza. An ingredient that touches the
// place of its kind on the pizza is caught: its Drag1 is destroyed (it stops following the
// pointer and going home), the nearest WinMusic on it or above it is enabled (the
// placement sound, once per WinMusic), its goal flag `win` is set and it glides toward
// the place, whose position is read afresh every frame.
//
//   rule        place tag  glide step        the glide goes on while the distance is
//   PizzaOne    "one"      5 × frame time    greater than edge
//   PizzaTwo    "two"      5 × frame time    greater than edge
//   PizzaThree  "three"    5 × frame time    greater than edge
//   PizzaFour   "four"     1 × frame time    smaller than edge: caught nearer than edge,
//                                            it is brought onto the place and held there;
//                                            caught at edge or farther, it stays put
#pragma once

#include <optional>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "mechanics/catch_rule.h"
#include "mechanics/drag.h"
#include "mechanics/glide.h"
#include "mechanics/level_goal.h"
#include "sound/sound_on_enable.h"

namespace game {

struct IngredientParams {
  const char* placeTag;
  float stepMultiplier;
  GlideTest test;
};

// `Self` is the named rule: `class PizzaOne final : public IngredientRule<PizzaOne, kPizzaOne> {};`
template <class Self, const IngredientParams& S>
class IngredientRule : public engine::Behaviour, public CatchRule, public LevelGoal {
 public:
  // The controllers name the flag through this type: only the named class derives from it.
  using Family = IngredientRule;

  bool win = false;       // goal flag: the ingredient has been caught
  engine::ObjectRef obj;  // the ingredient that is frozen and glides
  float edge = 0;         // bounds the glide (see the table above)

  static void reflect(engine::Fields<Self>& f) {
    f.field("win", &IngredientRule::win).field("obj", &IngredientRule::obj).field("edge", &IngredientRule::edge);
  }

  [[nodiscard]] bool goalMet() const noexcept override { return win; }

  // Its own ingredient, at a place carrying the rule's tag.
  [[nodiscard]] bool takes(engine::GameObject& picture, engine::GameObject& target) const override {
    return &picture == &object() && target.tag() == std::string_view(S.placeTag);
  }

  void onTriggerEnter(engine::Collider& other) override {
    if (!takes(object(), other.object())) return;
    auto* ingredient = require(obj, "obj");
    if (!ingredient) return;
    if (auto* drag = ingredient->template behaviour<Drag1>()) world().destroy(*drag);
    auto* sound = require(ingredient->template behaviourInParent<WinMusic>(), "WinMusic on obj or above it");
    if (!sound) return;
    sound->setEnabled(true);
    win = true;
    const engine::ObjectRef place = other.object().ref();
    startRoutine(loopingGlide(
        glideStep(world(), S.stepMultiplier), S.test, [this] { return require(obj, "obj"); },
        [this, place]() -> std::optional<engine::Vec2> {
          const engine::GameObject* p = require(place, "place");
          if (!p) return std::nullopt;
          return p->position().xy();
        },
        [this] { return edge; }));
  }
};

inline constexpr IngredientParams kPizzaOne{"one", 5.0f, GlideTest::FartherThan};
inline constexpr IngredientParams kPizzaTwo{"two", 5.0f, GlideTest::FartherThan};
inline constexpr IngredientParams kPizzaThree{"three", 5.0f, GlideTest::FartherThan};
inline constexpr IngredientParams kPizzaFour{"four", 1.0f, GlideTest::NearerThan};

class PizzaOne final : public IngredientRule<PizzaOne, kPizzaOne> {};
class PizzaTwo final : public IngredientRule<PizzaTwo, kPizzaTwo> {};
class PizzaThree final : public IngredientRule<PizzaThree, kPizzaThree> {};
class PizzaFour final : public IngredientRule<PizzaFour, kPizzaFour> {};

}  // namespace game

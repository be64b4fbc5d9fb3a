// Gliding a picture toward its place, a small step at a time.
//
// A looping glide moves by a step sampled once as it starts (glideStep: the frame time
// times a multiplier; later frame times do not change it), makes its first pass at once
// inside the callback that starts it, and then one pass at the end of every frame, until
// its continue test fails. Every pass re-reads the moving object,
// the target point and the stop distance through the given functions, so it follows
// the owner's fields and a moving target. Every position it writes has z = 0.
#pragma once

#include <optional>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/world.h"

namespace game {

enum class GlideTest {
  FartherThan,  // go on while the distance is greater than the stop distance
  NearerThan,   // go on while it is smaller
  None,         // never ends by itself: holds the object on the target
};

// Moves `object` toward `target` by at most `step` in the x-y plane; z becomes 0.
inline void stepToward(engine::GameObject& object, engine::Vec2 target, float step) {
  const engine::Vec2 next = engine::moveTowards(object.position().xy(), target, step);
  object.setPosition({next.x, next.y, 0});
}

// The looping glide. `mover()` gives the moving object (null ends the glide), `target()`
// the target point (nullopt ends it), `stop()` the stop distance (not read with
// GlideTest::None). Start it inside the callback that decides on it, so that its first
// pass runs there:
//   startRoutine(loopingGlide(glideStep(world(), 1), GlideTest::FartherThan,
//                             [this] { return world().find(fruitOrange); },
//                             [this] { return std::optional<engine::Vec2>(target); },
//                             [this] { return edge; }));
// A contact glide reads the other collider's object in its target function:
//   [&other] { return std::optional<engine::Vec2>(other.object().position().xy()); }
template <class Mover, class Target, class Stop>
engine::Routine loopingGlide(float step, GlideTest test, Mover mover, Target target, Stop stop) {
  for (;;) {
    engine::GameObject* moving = mover();
    if (!moving) co_return;
    const std::optional<engine::Vec2> to = target();
    if (!to) co_return;
    const float d = engine::distance(moving->position().xy(), *to);
    if (test == GlideTest::FartherThan && !(d > stop())) co_return;
    if (test == GlideTest::NearerThan && !(d < stop())) co_return;
    stepToward(*moving, *to, step);
    co_await engine::waitEndOfFrame();
  }
}

// The step of a glide started now: the current frame time times the multiplier.
inline float glideStep(const engine::World& world, float multiplier) {
  return static_cast<float>(world.deltaTime()) * multiplier;
}

// One return-home step of a released picture: 5 world units per second.
inline void returnHomeStep(engine::GameObject& picture, engine::Vec2 home) {
  stepToward(picture, home, glideStep(picture.world(), 5.0f));
}

}  // namespace game

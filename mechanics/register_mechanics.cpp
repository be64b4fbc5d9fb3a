/*
 * Adds concrete behaviour classes to the engine's registry, each under a string name, and hands it
 * a reset callback for state that outlives a single HintHand, the static set of visited scenes.
 * PictureDealer and TagCounter are bases for other classes and are not added here.
 */
#include "mechanics/register_mechanics.h"

#include "engine/registry.h"
#include "mechanics/celebration.h"
#include "mechanics/drag.h"
#include "mechanics/drag_animation.h"
#include "mechanics/focus_ring.h"
#include "mechanics/fruit_companions.h"
#include "mechanics/hint_hand.h"
#include "mechanics/less_motion.h"
#include "mechanics/not_this_one.h"
#include "mechanics/poke_reaction.h"
#include "mechanics/tap_to_place.h"
#include "mechanics/touch_ripple.h"

namespace game {

void registerMechanics(engine::Registry& registry) {
  // Each name is a literal, separate from the class name: renaming a class in C++ leaves its
  // registered name unchanged.
  registry.add<Drag>("Drag");
  registry.add<Drag1>("Drag1");
  registry.add<DragChristmas>("DragChristmas");
  registry.add<FruitOne>("FruitOne");
  registry.add<FruitTwo>("FruitTwo");
  registry.add<FruitThree>("FruitThree");
  registry.add<ToyAnim>("ToyAnim");
  registry.add<NewBehaviourScript>("NewBehaviourScript");
  registry.add<PokeReaction>("PokeReaction");
  registry.add<TouchRipple>("TouchRipple");
  registry.add<Celebration>("Celebration");
  registry.add<HintHand>("HintHand");
  registry.add<NotThisOne>("NotThisOne");
  registry.add<TapToPlace>("TapToPlace");
  registry.add<FocusRing>("FocusRing");
  // Unlike HintHand or TapToPlace, this class declares no fields and no reflect of its own.
  registry.add<LessMotion>("LessMotion");
  // Which levels showed their first hint belongs to a run of the program.
  registry.addProgramReset([] { HintHand::resetRun(); });
}

}  // namespace game

// The box counters, one on each toy box. A toy of the box's kind that enters is taken
// out of the child's hand (its Drag1, then its ToyAnim, each when it has one: it stops
// following the pointer, going home and wiggling) and counted; a box is full from its
// third toy on. The boxes carry the same tags as the fruit baskets.
//
//   counter   counts tag  flag        box tag (on the box, read by the toy rules)
//   BoxOne    "first"     rightOne    "basket_orange"
//   BoxTwo    "second"    rightTwo    "basket_apple"
//   BoxThree  "third"     rightThree  "basket_grope"
#pragma once

#include "mechanics/drag.h"
#include "mechanics/drag_animation.h"
#include "mechanics/tag_counter.h"

namespace game {

// Takes a toy out of the child's hand: first its drag behaviour, then its drag animation.
inline void freezeToy(engine::GameObject& toy) {
  destroyBehaviour<Drag1>(toy);
  destroyBehaviour<ToyAnim>(toy);
}

inline constexpr CounterParams kBoxOne{"first", "rightOne", &freezeToy};
inline constexpr CounterParams kBoxTwo{"second", "rightTwo", &freezeToy};
inline constexpr CounterParams kBoxThree{"third", "rightThree", &freezeToy};

class BoxOne final : public TagCounter<BoxOne, kBoxOne> {};
class BoxTwo final : public TagCounter<BoxTwo, kBoxTwo> {};
class BoxThree final : public TagCounter<BoxThree, kBoxThree> {};

}  // namespace game

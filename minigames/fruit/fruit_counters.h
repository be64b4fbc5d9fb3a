// The fruit counters: each sits on (or in) a basket and counts the fruits of its kind
// that enter; the level's controller reads their flags.
//
//   counter  counts tag  flag
//   one      "first"     rightOne
//   two      "second"    rightTwo
//   three    "third"     rightThree
#pragma once

#include "mechanics/tag_counter.h"

namespace game {

inline constexpr CounterParams kOne{"first", "rightOne", nullptr};
inline constexpr CounterParams kTwo{"second", "rightTwo", nullptr};
inline constexpr CounterParams kThree{"third", "rightThree", nullptr};

class one final : public TagCounter<one, kOne> {};
class two final : public TagCounter<two, kTwo> {};
class three final : public TagCounter<three, kThree> {};

}  // namespace game

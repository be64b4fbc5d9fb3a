// The toy rules, one on each toy. A toy that touches the box of its kind plays its
// right-answer sound and glides to its resting place in the box (`target`), one
// frame-time step per frame, until within `edge` of it. Freezing the toy is the box's
// work; the rule destroys nothing.
//
//   rule      box tag
//   ToyOne    "basket_orange"
//   ToyTwo    "basket_apple"
//   ToyThree  "basket_grope"
#pragma once

#include "mechanics/catch_and_glide.h"

namespace game {

inline constexpr CatchParams kToyOne{"basket_orange", "obj", nullptr, std::nullopt};
inline constexpr CatchParams kToyTwo{"basket_apple", "obj", nullptr, std::nullopt};
inline constexpr CatchParams kToyThree{"basket_grope", "obj", nullptr, std::nullopt};

class ToyOne final : public CatchAndGlide<ToyOne, kToyOne> {};
class ToyTwo final : public CatchAndGlide<ToyTwo, kToyTwo> {};
class ToyThree final : public CatchAndGlide<ToyThree, kToyThree> {};

}  // namespace game

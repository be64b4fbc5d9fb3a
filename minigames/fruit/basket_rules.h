// The fruit rules, one on each fruit picture. A fruit that touches the basket of its kind
// is caught: its drag behaviour and return-home companion are destroyed (it no longer
// follows the pointer or goes home), the right-answer sound plays and the fruit glides
// into the basket. Basket4 is the orange rule that always brings its fruit onto one spot
// of the basket, (0.45, -3.2), and holds it there.
//
//   rule     moving object  basket tag       companion destroyed  glide to
//   Basket1  fruitOrange    "basket_orange"  FruitOne             target, until within edge
//   Basket2  fruitTwo       "basket_apple"   FruitTwo             target, until within edge
//   Basket3  fruitThree     "basket_grope"   FruitThree           target, until within edge
//   Basket4  fruitOrange    "basket_orange"  FruitOne             (0.45, -3.2), held there
#pragma once

#include "mechanics/drag.h"
#include "mechanics/fruit_companions.h"
#include "mechanics/catch_and_glide.h"
#include "mechanics/tag_counter.h"

namespace game {

// Takes a fruit out of the child's hand: first its drag behaviour, then its companion.
template <class Companion>
void freezeFruit(engine::Behaviour& rule) {
  destroyBehaviour<Drag>(rule.object());
  destroyBehaviour<Companion>(rule.object());
}

inline constexpr CatchParams kBasket1{"basket_orange", "fruitOrange", &freezeFruit<FruitOne>, std::nullopt};
inline constexpr CatchParams kBasket2{"basket_apple", "fruitTwo", &freezeFruit<FruitTwo>, std::nullopt};
inline constexpr CatchParams kBasket3{"basket_grope", "fruitThree", &freezeFruit<FruitThree>, std::nullopt};
inline constexpr CatchParams kBasket4{"basket_orange", "fruitOrange", &freezeFruit<FruitOne>,
                                      engine::Vec2{0.45f, -3.2f}};

class Basket1 final : public CatchAndGlide<Basket1, kBasket1> {};
class Basket2 final : public CatchAndGlide<Basket2, kBasket2> {};
class Basket3 final : public CatchAndGlide<Basket3, kBasket3> {};
class Basket4 final : public CatchAndGlide<Basket4, kBasket4> {};

}  // namespace game

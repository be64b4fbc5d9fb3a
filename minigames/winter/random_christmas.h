// Deals the winter pictures to the objects of a level (its slots or its pictures).
#pragma once

#include "mechanics/picture_dealer.h"

namespace game {

class RandomChristmas final : public PictureDealer {
 public:
  static void reflect(engine::Fields<RandomChristmas>& f) { reflectDealer(f); }
};

}  // namespace game

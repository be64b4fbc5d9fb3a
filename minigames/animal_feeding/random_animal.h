// Deals the animal pictures to the feeding targets.
#pragma once

#include "mechanics/picture_dealer.h"

namespace game {

class RandomAnimal final : public PictureDealer {
 public:
  static void reflect(engine::Fields<RandomAnimal>& f) { reflectDealer(f); }
};

}  // namespace game

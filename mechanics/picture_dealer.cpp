#include "mechanics/picture_dealer.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/world.h"

namespace game {

void PictureDealer::onCreate() {
  const std::size_t n = G_objects.size();
  const std::size_t m = S_objects.size();
  TakeList.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (i >= m) return;  // every picture is out: the rest keep what the scene gave them
    // Draw again while the number is taken; at least one of the m numbers is still free.
    do {
      randomNumber = world().randomRange(1, static_cast<int>(m) + 1);
    } while (std::find(TakeList.begin(), TakeList.end(), randomNumber) != TakeList.end());
    TakeList[i] = randomNumber;
    auto* target = require(G_objects[i], "G_objects entry");
    if (!target) return;
    auto* sprite = require(target->sprite(), "sprite renderer of a G_objects entry");
    if (!sprite) return;
    sprite->sprite = S_objects[static_cast<std::size_t>(randomNumber - 1)].name;
  }
}

}  // namespace game

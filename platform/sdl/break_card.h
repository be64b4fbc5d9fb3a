// The break card the stand-in ad service shows: the game's own friendly full-screen
// card (a sky, a rainbow drawn band by band, "Time for a little break!"), with a row of dots that fill one
// a second and, after five seconds, a close button where the service expects the tap.
// Laid out in drawable pixels, y down; the renderer draws it over the game.
#pragma once

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/draw_list.h"
#include "platform/common/standin_ads.h"

namespace desktop {

// One band of the rainbow: the upper half of a ring, in pixels.
struct CardArc {
  engine::Vec2 center;
  float inner = 0, outer = 0;
  engine::Color color;
};

struct CardPicture {
  engine::Color skyTop;
  engine::Color skyBottom;
  std::vector<CardArc> rainbow;         // drawn over the sky
  std::vector<engine::DrawItem> items;  // pixel coordinates, y down, back to front, over the rainbow
};

// The sprite with the card's caption; the card is drawn without it when the atlas lacks it.
inline const std::string kBreakCaptionSprite = "break_caption";

// The card for the service's current state on a drawable of width × height pixels.
[[nodiscard]] CardPicture layoutBreakCard(const platform::StandinAds& ads, int width, int height);

}  // namespace desktop

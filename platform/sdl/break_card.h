// The break card the stand-in ad service shows: the game's own friendly full-screen
// card without a word on it (a sky, a rainbow drawn band by band, a sloth asleep with its
// "z z z" rising), with a ring around it that fills slowly until the card closes by
// itself, and a close button where the service expects the tap.
// Laid out in drawable pixels, y down; the renderer draws it over the game.
#pragma once

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/draw_list.h"
#include "platform/common/standin_ads.h"

namespace desktop {

// A piece of a ring, in pixels: from one angle to another (degrees, counter-clockwise
// from the right, as the eye sees it); the upper half unless told otherwise.
struct CardArc {
  engine::Vec2 center;
  float inner = 0, outer = 0;
  engine::Color color;
  float fromDegrees = 0, toDegrees = 180;
};

struct CardPicture {
  engine::Color skyTop;
  engine::Color skyBottom;
  std::vector<CardArc> arcs;            // the rainbow's bands and the ring, drawn over the sky
  std::vector<engine::DrawItem> items;  // pixel coordinates, y down, back to front, over the rainbow
};

// The card for the service's current state on a drawable of width × height pixels.
[[nodiscard]] CardPicture layoutBreakCard(const platform::StandinAds& ads, int width, int height);

}  // namespace desktop

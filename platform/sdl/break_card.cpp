#include "platform/sdl/break_card.h"

#include <algorithm>
#include <cmath>

namespace desktop {

using engine::Color;
using engine::DrawItem;
using engine::Vec2;

namespace {

const std::string kSun = "sun_face";
const std::string kCloud = "cloud";
const std::string kClose = "close";
const std::string kSleeper = "sloth";
const std::string kZzz = "zzz";
const std::string kFlowers[] = {"tulip", "sunflower", "flower", "butterfly", "flower", "sunflower", "tulip"};

DrawItem sprite(const std::string& name, Vec2 center, float size, float rotation = 0) {
  DrawItem d;
  d.kind = DrawItem::Kind::Sprite;
  // The item keeps only the address, so the name must outlive it; the callers here pass constants
  // that live as long as the program.
  d.sprite = &name;
  d.center = center;
  d.size = {size, size};
  d.rotation = rotation;
  return d;
}

DrawItem circle(Vec2 center, float diameter, Color fill, Color outline = {0, 0, 0, 0}, float outlineWidth = 0) {
  DrawItem d;
  d.kind = DrawItem::Kind::Shape;
  d.shape = engine::ShapeRenderer::Kind::Circle;
  d.center = center;
  d.size = {diameter, diameter};
  d.color = fill;
  d.outline = outline;
  d.outlineWidth = outlineWidth;
  return d;
}

}  // namespace

CardPicture layoutBreakCard(const platform::StandinAds& ads, int width, int height) {
  CardPicture card;
  card.skyTop = {143, 211, 255, 255};
  card.skyBottom = {255, 243, 214, 255};
  const float W = static_cast<float>(std::max(width, 1));
  const float H = static_cast<float>(std::max(height, 1));
  const float u = std::min(W, H);
  const auto t = static_cast<float>(ads.secondsShown());
  auto& items = card.items;

  items.push_back(sprite(kSun, {0.13f * W, 0.17f * H}, 0.22f * u, 8 * std::sin(t * 1.3f)));
  const float drift = std::fmod(t * 0.025f, 1.3f);
  items.push_back(sprite(kCloud, {W * (std::fmod(0.30f + drift, 1.3f) - 0.15f), 0.14f * H}, 0.16f * u));
  items.push_back(sprite(kCloud, {W * (std::fmod(0.85f + drift * 0.7f, 1.3f) - 0.15f), 0.26f * H}, 0.12f * u));

  // The rainbow, red outside, breathing a little; a cloud sits on each of its feet.
  const Color bands[] = {{255, 89, 94, 255},  {255, 146, 76, 255}, {255, 202, 58, 255},
                         {138, 201, 38, 255}, {25, 170, 230, 255}, {106, 76, 200, 255}};
  const Vec2 foot{0.5f * W, 0.56f * H};
  const float outer = 0.34f * u * (1 + 0.02f * std::sin(t * 2.2f));
  const float band = outer * 0.085f;
  for (std::size_t i = 0; i < std::size(bands); ++i) {
    const float r = outer - band * static_cast<float>(i);
    card.arcs.push_back({foot, r - band, r, bands[i]});
  }
  const float middle = outer - band * 3;
  items.push_back(sprite(kCloud, {foot.x - middle, foot.y + 0.01f * u}, 0.24f * u));
  items.push_back(sprite(kCloud, {foot.x + middle, foot.y + 0.01f * u}, 0.24f * u));

  // Under the rainbow, a sloth asleep, breathing slowly, and a ring around it that fills
  // clockwise from the top as the card's time runs out: the child sees the break pass.
  const Vec2 nest{0.5f * W, 0.73f * H};
  const float ringOuter = 0.12f * u, ringWidth = 0.022f * u;
  card.arcs.push_back({nest, ringOuter - ringWidth, ringOuter, {255, 255, 255, 170}, 0, 360});
  const auto filled = static_cast<float>(ads.ringFilled());
  if (filled > 0) card.arcs.push_back({nest, ringOuter - ringWidth, ringOuter, {255, 190, 40, 255}, 90, 90 - 360 * filled});
  const float breath = 1 + 0.03f * std::sin(t * 1.6f);
  items.push_back(sprite(kSleeper, nest, 0.16f * u * breath));
  // Three z's rising beside the sloth one after another, each growing as it goes up.
  for (int i = 0; i < 3; ++i) {
    const float phase = std::fmod(t * 0.5f + static_cast<float>(i) / 3, 1.0f);
    const Vec2 at{nest.x + (0.14f + 0.05f * phase) * u, nest.y - (0.04f + 0.10f * phase) * u};
    items.push_back(sprite(kZzz, at, (0.03f + 0.04f * phase) * u));
  }

  // Flowers along the bottom edge, each nodding in its own time.
  const int n = static_cast<int>(std::size(kFlowers));
  for (int i = 0; i < n; ++i) {
    const float x = W * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    items.push_back(sprite(kFlowers[i], {x, 0.93f * H}, 0.11f * u, 7 * std::sin(t * 1.7f + static_cast<float>(i))));
  }

  // The close button, there from the start: a grown-up may end the break early.
  const Color white{255, 255, 255, 255};
  const platform::NormRect r = platform::StandinAds::kCloseButton;
  const Vec2 closeAt{(r.x + r.w / 2) * W, (r.y + r.h / 2) * H};
  const float closeSize = 0.9f * std::min(r.w * W, r.h * H);
  items.push_back(circle(closeAt, closeSize, white, {90, 130, 180, 255}, closeSize * 0.06f));
  items.push_back(sprite(kClose, closeAt, closeSize * 0.55f));
  return card;
}

}  // namespace desktop

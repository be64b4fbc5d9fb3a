// The break card: a close button only once the service lets it close, drawn where the
// service takes the tap, at every screen shape.
#include "platform/sdl/break_card.h"

#include <gtest/gtest.h>

#include "platform/common/standin_ads.h"

namespace {

const engine::DrawItem* find(const desktop::CardPicture& card, const std::string& sprite) {
  for (const auto& item : card.items)
    if (item.kind == engine::DrawItem::Kind::Sprite && *item.sprite == sprite) return &item;
  return nullptr;
}

// Nothing on the card is a word: every picture is one of the atlas's emoji or shapes,
// never one of its rendered texts.
bool isText(const std::string& sprite) { return sprite.find("caption") != std::string::npos; }

TEST(BreakCard, TheCloseButtonIsThereFromTheStartWhereTheServiceTakesTheTap) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{2340, 1080}, std::pair{844, 390}}) {
    for (const double after : {0.0, 4.5}) {
      platform::StandinAds ads(0);
      ads.initialize("1234567", false);
      ads.show(*ads.placementContent("video"));
      ads.tick(after);
      const auto card = desktop::layoutBreakCard(ads, w, h);
      const engine::DrawItem* close = find(card, "close");
      ASSERT_NE(close, nullptr) << w << "x" << h << " after " << after;
      // A tap on the drawn button closes the card.
      const float x = close->center.x / static_cast<float>(w), y = close->center.y / static_cast<float>(h);
      EXPECT_TRUE(platform::StandinAds::kCloseButton.contains(x, y)) << w << "x" << h;
      EXPECT_TRUE(ads.hitClose(x, y));
      EXPECT_FALSE(ads.cardVisible());
    }
  }
}

TEST(BreakCard, ARestingSlothAndARingThatFillsWithTheTimeNoWords) {
  platform::StandinAds ads(0);
  ads.initialize("1234567", false);
  ads.show(*ads.placementContent("video"));
  float lastSweep = -1;
  for (const double step : {0.0, 1.0, 1.5, 2.0}) {  // shown 0, 1, 2.5, 4.5 s
    ads.tick(step);
    const auto card = desktop::layoutBreakCard(ads, 1280, 720);
    ASSERT_NE(find(card, "sloth"), nullptr);
    for (const auto& item : card.items) {
      if (item.kind == engine::DrawItem::Kind::Sprite) {
        EXPECT_FALSE(isText(*item.sprite)) << *item.sprite;
      }
    }
    // The ring: a whole faint track, and over it the filled part, as much of the turn
    // as of the card's time, around the sloth.
    const desktop::CardArc* track = nullptr;
    const desktop::CardArc* fill = nullptr;
    for (const auto& a : card.arcs) {
      if (a.toDegrees - a.fromDegrees == 360) track = &a;
      if (a.toDegrees < a.fromDegrees) fill = &a;
    }
    ASSERT_NE(track, nullptr);
    const float sweep = fill ? fill->fromDegrees - fill->toDegrees : 0;
    EXPECT_NEAR(sweep, 360 * ads.ringFilled(), 0.01) << "after " << ads.secondsShown() << " s";
    EXPECT_GT(sweep, lastSweep);
    lastSweep = sweep;
    const engine::DrawItem* sloth = find(card, "sloth");
    EXPECT_NEAR(sloth->center.x, track->center.x, 0.5f);
    EXPECT_NEAR(sloth->center.y, track->center.y, 0.5f);
    EXPECT_LT(sloth->size.x / 2, track->inner) << "the sloth sits inside its ring";
  }
}

}  // namespace

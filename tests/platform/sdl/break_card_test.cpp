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

TEST(BreakCard, TheCloseButtonComesAfterTheWaitWhereTheServiceTakesTheTap) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{2340, 1080}}) {
    platform::StandinAds ads(0);
    ads.initialize("1234567", false);
    ads.show(*ads.placementContent("video"));
    ads.tick(platform::StandinAds::kCloseAfterSeconds - 0.5);
    EXPECT_EQ(find(desktop::layoutBreakCard(ads, w, h), "close"), nullptr) << w << "x" << h;
    ads.tick(0.5);
    const auto card = desktop::layoutBreakCard(ads, w, h);
    const engine::DrawItem* close = find(card, "close");
    ASSERT_NE(close, nullptr) << w << "x" << h;
    // A tap on the drawn button closes the card.
    const float x = close->center.x / static_cast<float>(w), y = close->center.y / static_cast<float>(h);
    EXPECT_TRUE(platform::StandinAds::kCloseButton.contains(x, y)) << w << "x" << h;
    EXPECT_TRUE(ads.hitClose(x, y));
    EXPECT_FALSE(ads.cardVisible());
  }
}

}  // namespace

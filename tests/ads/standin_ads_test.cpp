// The stand-in ad service of the desktop and web builds: its ready delay, the break
// card and its close button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "platform/common/standin_ads.h"

namespace adstest {
namespace {

using platform::StandinAds;

const game::AdContent kAd{game::AdContent::Kind::ShowAd, "video"};

void tickFor(StandinAds& ads, double seconds) {
  // The small allowance stops rounding from adding a tick. Five seconds less one frame gives 319
  // ticks, which leaves exactly one more to reach five seconds.
  for (double t = 0; t < seconds - 1e-9; t += kDt) ads.tick(kDt);
}

// Each delay is tested to the frame. With 0.5 s the service is still not ready after 31 ticks and
// is ready after the 32nd.
TEST(StandinAds, BecomesReadyTheDelayAfterTheFirstInitialise) {
  struct Case {
    std::optional<double> delay;  // nullopt: the default
    double expected;
  };
  for (const Case c : {Case{std::nullopt, 2.0}, Case{0.5, 0.5}, Case{3.25, 3.25}}) {
    SCOPED_TRACE("delay " + std::to_string(c.expected));
    StandinAds ads;
    if (c.delay) ads.setReadyDelay(*c.delay);
    // Ten seconds is longer than each delay in the table, so a clock already running before
    // initialisation would show up here as ready.
    tickFor(ads, 10);
    EXPECT_FALSE(ads.isReady("video")) << "time before initialising does not count";

    ads.initialize("4873219", false);
    tickFor(ads, c.expected - kDt);
    EXPECT_FALSE(ads.isReady("video"));
    EXPECT_FALSE(ads.placementContent("video"));
    // Initialising again (the next scene's manager) does not restart the wait.
    ads.initialize("4873219", false);
    // This one tick completes the delay. Had the second initialise restarted the wait, the service
    // would still be unready here.
    ads.tick(kDt);
    EXPECT_TRUE(ads.isReady("video"));
    const auto content = ads.placementContent("video");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->kind, game::AdContent::Kind::ShowAd);
    EXPECT_EQ(content->placement, "video");
  }
}

// No tick runs at all, so a delay of 0 must make the service ready as soon as it is initialised.
TEST(StandinAds, ReadyAtOnceWithNoDelay) {
  StandinAds ads(0);
  ads.initialize("4873219", false);
  EXPECT_TRUE(ads.isReady("video"));
}

TEST(StandinAds, TheCardClosesByItselfWhenItsRingIsFull) {
  StandinAds ads(0);
  ads.initialize("4873219", false);
  ads.show(kAd);
  ASSERT_TRUE(ads.cardVisible());
  EXPECT_EQ(ads.cardPlacement(), "video");
  EXPECT_EQ(ads.ringFilled(), 0);
  EXPECT_FALSE(ads.isReady("video")) << "one card at a time";

  tickFor(ads, 2.5);
  EXPECT_NEAR(ads.ringFilled(), 0.5, 1e-9);
  tickFor(ads, 2.5 - kDt);
  EXPECT_TRUE(ads.cardVisible()) << "a frame before the ring is full";
  EXPECT_NEAR(ads.ringFilled(), 1 - kDt / 5, 1e-9);
  ads.tick(kDt);
  EXPECT_FALSE(ads.cardVisible());
  EXPECT_EQ(ads.ringFilled(), 0);
  EXPECT_EQ(ads.secondsShown(), 0);
  EXPECT_TRUE(ads.cardPlacement().empty());
}

TEST(StandinAds, TheCloseButtonClosesTheCardFromItsFirstFrame) {
  const float cx = StandinAds::kCloseButton.x + StandinAds::kCloseButton.w / 2;
  const float cy = StandinAds::kCloseButton.y + StandinAds::kCloseButton.h / 2;
  for (const double after : {0.0, kDt, 4.5}) {
    SCOPED_TRACE("after " + std::to_string(after) + " s");
    StandinAds ads(0);
    ads.initialize("4873219", false);
    ads.show(kAd);
    tickFor(ads, after);
    EXPECT_TRUE(ads.hitClose(cx, cy));
    EXPECT_FALSE(ads.cardVisible());
    EXPECT_FALSE(ads.close()) << "nothing left to close";
  }
}

TEST(StandinAds, OnlyATapOnTheCloseButtonClosesTheCard) {
  const auto& r = StandinAds::kCloseButton;
  struct Case {
    float x, y;
    bool closes;
  };
  const Case cases[] = {
      {r.x, r.y, true},                      // top left corner
      {r.x + r.w, r.y + r.h, true},          // bottom right corner
      {r.x - 0.01f, r.y + r.h / 2, false},   // just left of it
      {r.x + r.w / 2, r.y + r.h + 0.01f, false},  // just below it
      {0.5f, 0.5f, false},                   // the middle of the card
      {0.02f, 0.05f, false},                 // the opposite corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    StandinAds ads(0);
    ads.initialize("4873219", false);
    ads.show(kAd);
    tickFor(ads, 1);
    EXPECT_EQ(ads.hitClose(c.x, c.y), c.closes);
    EXPECT_EQ(ads.cardVisible(), !c.closes);
  }
  // The button lies on the screen.
  EXPECT_GE(r.x, 0);
  EXPECT_GE(r.y, 0);
  EXPECT_LE(r.x + r.w, 1);
  EXPECT_LE(r.y + r.h, 1);
}

TEST(StandinAds, ANewCardNeedsTheDelayAgainAfterClosing) {
  StandinAds ads;
  ads.initialize("4873219", false);
  tickFor(ads, 2);
  ASSERT_TRUE(ads.isReady("video"));
  ads.show(kAd);
  tickFor(ads, 5);
  ASSERT_FALSE(ads.cardVisible()) << "closed by itself";
  EXPECT_FALSE(ads.isReady("video"));
  tickFor(ads, 2);
  EXPECT_TRUE(ads.isReady("video"));
}

TEST(StandinAds, OpensNoCardForOtherContentOrBeforeInitialising) {
  {
    // With no delay to wait for, only the missing initialisation can keep the card from opening.
    StandinAds ads(0);
    ads.show(kAd);
    EXPECT_FALSE(ads.cardVisible()) << "not initialised";
  }
  {
    StandinAds ads(0);
    ads.initialize("4873219", false);
    ads.show({game::AdContent::Kind::Other, "video"});
    EXPECT_FALSE(ads.cardVisible());
  }
  {
    // A second show while a card is open keeps the first card and its time.
    StandinAds ads(0);
    // After three seconds a show for another placement is ignored: the card still says video and
    // its time reads 3 rather than 0.
    ads.initialize("4873219", false);
    ads.show(kAd);
    tickFor(ads, 3);
    ads.show({game::AdContent::Kind::ShowAd, "other"});
    EXPECT_EQ(ads.cardPlacement(), "video");
    EXPECT_NEAR(ads.secondsShown(), 3, 1e-9);
  }
}

TEST(StandinAds, TheGameShowsTheCardAfterTheDelayAndGoesOnUnderneath) {
  StandinAds ads;
  AdsGame g(&ads);
  g.addScene("Manager", sceneText({{"AdsManager"}}));
  g.addScene("Next", sceneText({{"AC"}}));
  g.start("Manager");
  EXPECT_EQ(ads.gameId(), "4873219");
  EXPECT_FALSE(ads.testMode());
  g.seconds(1.75);
  EXPECT_FALSE(ads.cardVisible());
  g.seconds(0.5);
  ASSERT_TRUE(ads.cardVisible());
  const auto shows = g.adEvents("show");
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_NEAR(shows[0].time, 2.0, 0.02);

  // The card covers the screen; scene changes and the game's clock carry on, and the
  // card goes by itself once its ring is full, whatever scene is under it.
  g.load("Next");
  EXPECT_EQ(g.world().currentScene()->name, "Next");
  EXPECT_TRUE(ads.cardVisible());
  g.seconds(4.5);
  EXPECT_TRUE(ads.cardVisible());
  g.seconds(0.5);
  EXPECT_FALSE(ads.cardVisible());
  EXPECT_EQ(g.world().currentScene()->name, "Next");
}

}  // namespace
}  // namespace adstest

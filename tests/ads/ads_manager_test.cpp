// When an ad manager asks for an ad, and how it talks to the ad service.
#include <algorithm>

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "ads/ads_count.h"
#include "ads/ads_manager.h"
#include "ads_fixture.h"

namespace adstest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compares whole lines, so text that is only part of a longer line does not count.
bool logged(const AdsGame& g, const std::string& line) {
  for (const auto& l : g.log())
    if (l == line) return true;
  return false;
}

// Zero counts as a multiple of seven, so a fresh program asks for an ad. The table also tries the
// neighbours of 7, 14, 21 and 700, to catch a comparison that is off by one.
TEST(AdsManager, RequestsAnAdOnlyWhenTheCountIsAMultipleOfSeven) {
  struct Case {
    int count;
    bool requests;
  };
  const Case cases[] = {{0, true},   {1, false},  {2, false},  {3, false}, {4, false},  {5, false},
                        {6, false},  {7, true},   {8, false},  {13, false}, {14, true}, {15, false},
                        {20, false}, {21, true},  {700, true}, {701, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count));
    AdsGame g;
    g.addScene("Manager", sceneText({{"AdsManager"}}));
    // Set after the constructor, which resets the count to 0, and before the start, when the
    // manager reads it.
    game::AdsCount::adsCount = c.count;
    g.start("Manager");
    g.frames(30);

    // The service is initialised whatever the count.
    EXPECT_EQ(g.adEvents("initialize").size(), 1u);
    EXPECT_EQ(logged(g, "work!"), c.requests);
    if (c.requests) {
      EXPECT_THAT(g.headlessAds.shown, ElementsAre("video"));
    } else {
      EXPECT_THAT(g.headlessAds.shown, IsEmpty());
      EXPECT_EQ(g.headlessAds.readyQueries, 0) << "no ad asked for, so nothing to poll";
    }
    EXPECT_EQ(game::AdsCount::adsCount, c.count) << "only counting points change the count";
  }
}

// The manager is on the first object and starts before the counting point on the second. It
// therefore sees 0 and logs work! before the count becomes 1; in the opposite order it would see 1
// and ask for nothing.
TEST(AdsManager, StartingBeforeAnyCountingPointSeesZeroAndRequests) {
  AdsGame g;
  g.addScene("Start", sceneText({{"AdsManager"}, {"AC"}}));
  g.start("Start");
  EXPECT_THAT(g.log(), ElementsAre("work!", "1"));
  EXPECT_THAT(g.headlessAds.shown, ElementsAre("video"));
}

TEST(AdsManager, EveryStartInitialisesTheServiceWithTheConfiguredGameId) {
  AdsGame g;
  g.settings.adsGameId = "7654321";
  g.addScene("Manager", sceneText({{"AdsManager"}}));
  g.addScene("Count", sceneText({{"AC"}}));
  g.start("Manager");
  // Visiting the counting scene in between raises the count by one each time, so the manager
  // starts at 0, 1 and 2. Initialising happens at all three starts, whether or not an ad is
  // requested.
  g.load("Count");
  g.load("Manager");
  g.load("Count");
  g.load("Manager");

  EXPECT_THAT(g.headlessAds.initializedWith, ElementsAre("7654321", "7654321", "7654321"));
  for (const auto& e : g.adEvents("initialize")) {
    EXPECT_EQ(e.fields["game_id"], "7654321");
    EXPECT_EQ(e.fields["test_mode"], false);
  }
  // Counts 0, 1, 2 at the three starts: only the first asks for an ad.
  EXPECT_THAT(g.log(), ElementsAre("work!", "1", "2"));
  EXPECT_THAT(g.headlessAds.shown, ElementsAre("video"));
}

// The service says no three times and yes on the fourth query, which falls 0.75 s after the first.
// Two seconds therefore leave ample time for further calls, and the exact list of calls shows that
// none follow the show.
TEST(AdsManager, PollsUntilReadyThenFetchesAndShowsThePlacement) {
  ScriptedAds ads;
  ads.readyFromQuery = 4;
  AdsGame g(&ads);
  // Written out as JSON because sceneText lists only class names and cannot set a field such as
  // placementId.
  g.addScene("Manager", R"({"objects": [{"name": "m", "behaviours": [
      {"class": "AdsManager", "placementId": "rewardedVideo"}]}]})");
  g.start("Manager");
  g.seconds(2);

  EXPECT_THAT(ads.calls, ElementsAre("initialize 4873219 false", "ready rewardedVideo", "ready rewardedVideo",
                                     "ready rewardedVideo", "ready rewardedVideo", "content rewardedVideo",
                                     "show rewardedVideo"));
  // The first query comes in the start callback itself, then one every quarter second.
  ASSERT_EQ(ads.readyTimes.size(), 4u);
  // The times can be compared this strictly because frames of 1/64 s add up without rounding:
  // sixteen of them make exactly 0.25.
  for (std::size_t i = 1; i < ads.readyTimes.size(); ++i)
    EXPECT_DOUBLE_EQ(ads.readyTimes[i] - ads.readyTimes[i - 1], 0.25);
  EXPECT_EQ(g.world().routineCount(), 0u) << "the routine ends after showing";
}

// The placement is ready in both cases, but holds either nothing or content of another kind. The
// manager fetches once and stops: a full second would have room for four more polls, yet the calls
// end with the fetch.
TEST(AdsManager, ShowsNothingWhenThePlacementHoldsNoAd) {
  const std::optional<game::AdContent::Kind> contents[] = {std::nullopt, game::AdContent::Kind::Other};
  for (const auto& content : contents) {
    SCOPED_TRACE(content ? "other content" : "no content");
    ScriptedAds ads;
    ads.content = content;
    AdsGame g(&ads);
    g.addScene("Manager", sceneText({{"AdsManager"}}));
    g.start("Manager");
    g.seconds(1);
    EXPECT_THAT(ads.calls, ElementsAre("initialize 4873219 false", "ready video", "content video"));
    EXPECT_THAT(g.adEvents("show"), IsEmpty());
    EXPECT_EQ(g.world().routineCount(), 0u) << "no retry after the content was fetched";
  }
}

TEST(AdsManager, NeverReadyServiceIsPolledEveryQuarterSecondUntilTheSceneChanges) {
  AdsGame g;
  // The game holds a reference to this member, so the new value takes effect although the game is
  // already constructed. It must be in place before the start, which makes the first query.
  g.headlessAds = headless::HeadlessAds(headless::HeadlessAds::Mode::Never);
  g.addScene("Manager", sceneText({{"AdsManager"}}));
  g.addScene("Next", sceneText({{"AC"}}));
  g.start("Manager");
  EXPECT_EQ(g.headlessAds.readyQueries, 1) << "asked at once on start";
  g.seconds(1);
  // One query at the start and four in the following second make 5; nine more seconds add 36,
  // which makes 41.
  EXPECT_EQ(g.headlessAds.readyQueries, 5);
  g.seconds(9);
  EXPECT_EQ(g.headlessAds.readyQueries, 41) << "no limit on the attempts";
  EXPECT_EQ(g.world().routineCount(), 1u);

  g.load("Next");
  EXPECT_EQ(g.world().currentScene()->name, "Next");
  EXPECT_THAT(g.log(), ElementsAre("work!", "1")) << "the next scene runs as usual";
  // Taken after the scene change, so five more seconds, long enough for twenty polls, must leave
  // the number as it is.
  const int queries = g.headlessAds.readyQueries;
  g.seconds(5);
  EXPECT_EQ(g.headlessAds.readyQueries, queries) << "the poll ended with its scene";
  EXPECT_EQ(g.world().routineCount(), 0u);
  EXPECT_THAT(g.headlessAds.shown, IsEmpty());
}

TEST(AdsManager, ShowAdRequestsWithoutLookingAtTheCount) {
  // At 3 the start asks for nothing; at 7 it already asked once and ShowAd asks again.
  struct Case {
    int count;
    std::size_t shownAfterStart;
  };
  // 3 is not a multiple of seven, so nothing has been shown before the direct call. 7 is one, so
  // the total goes from one ad to two.
  for (const Case c : {Case{3, 0}, Case{7, 1}}) {
    SCOPED_TRACE("count " + std::to_string(c.count));
    AdsGame g;
    g.addScene("Manager", sceneText({{"AdsManager"}}));
    game::AdsCount::adsCount = c.count;
    g.start("Manager");
    ASSERT_EQ(g.headlessAds.shown.size(), c.shownAfterStart);
    // Counted before the call because at 7 the start has already logged work! once; only the
    // difference tells whether ShowAd logs.
    const auto workLines = std::count(g.log().begin(), g.log().end(), "work!");

    auto* manager = g.obj("obj0")->behaviour<game::AdsManager>();
    ASSERT_NE(manager, nullptr);
    // No frame runs between this call and the check, so the ad must be requested, fetched and
    // shown within the call itself.
    manager->ShowAd();
    EXPECT_EQ(g.headlessAds.shown.size(), c.shownAfterStart + 1) << "shown at once: the service is ready";
    EXPECT_EQ(std::count(g.log().begin(), g.log().end(), "work!"), workLines) << "ShowAd writes no log line";
    EXPECT_EQ(game::AdsCount::adsCount, c.count);
  }
}

}  // namespace
}  // namespace adstest

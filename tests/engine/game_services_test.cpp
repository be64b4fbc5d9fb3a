// The game's own services: offered by type, found by exactly that type, owned objects
// shared by copies, clocked ones advanced by the frames, and the link check consulted
// before any address is opened.
#include "engine/game_services.h"

#include <memory>
#include <optional>
#include <string>

#include "test_support.h"

using namespace enginetest;

namespace {

struct Counter {
  int value = 0;
};

struct Clock final : engine::Clocked {
  double total = 0;
  void tick(double dt) override { total += dt; }
};

// Reads the clock service each frame: it has been advanced before the frame's callbacks.
struct ClockReader : engine::Behaviour {
  // One entry for each frame's update. The first comes from the frame that start runs, so one
  // further frame makes two entries.
  std::vector<double> seen;
  void onUpdate() override { seen.push_back(world().service<Clock>()->total); }
};

struct OnlyOne final : engine::LinkCheck {
  std::optional<std::string> refuse(std::string_view url) const override {
    // No value lets the address through; a string is the reason for refusing it, which the warning
    // shows after "link refused: ".
    if (url == "https://example.org/page") return std::nullopt;
    return std::string("not the page");
  }
};

const char* kScene = R"({"objects": [{"name": "reader", "behaviours": [{"class": "ClockReader"}]}]})";

}  // namespace

TEST(GameServices, AServiceIsFoundByExactlyTheTypeItWasOfferedAs) {
  Counter mutableOne, constOne, second;
  engine::GameServices s;
  // Without a template argument the type offered is that of the variable, here Counter, so
  // mutableOne and second compete for one type. The explicit argument offers constOne as const
  // Counter, apart from both.
  s.provide(mutableOne).provide<const Counter>(constOne).provide(second);
  EXPECT_EQ(s.find<Counter>(), &mutableOne) << "the first offered under a type is the one found";
  EXPECT_EQ(s.find<const Counter>(), &constOne) << "const is a type of its own";
  EXPECT_EQ(s.find<Clock>(), nullptr);
  EXPECT_EQ(engine::GameServices{}.find<Counter>(), nullptr);
}

TEST(GameServices, WhatTheyOwnLivesAsLongAsAnyCopy) {
  // Held in an optional so that the original can be destroyed in the middle of the test while its
  // copy lives on.
  std::optional<engine::GameServices> original(std::in_place);
  Counter& made = original->own<Counter>();
  original->provide(made);
  made.value = 7;
  const engine::GameServices copy = *original;
  // From here only the copy can keep the counter alive. The same address and the value 7 show that
  // the copy shares the object instead of making one of its own.
  original.reset();
  ASSERT_EQ(copy.find<Counter>(), &made);
  EXPECT_EQ(copy.find<Counter>()->value, 7);
}

TEST(GameServices, AClockedServiceIsAdvancedByEachClampedFrameTimeBeforeTheFrame) {
  Clock clock, constClock;
  TestGame g;
  g.registry.add<ClockReader>("ClockReader");
  g.addScene("s", kScene);
  g.gameServices.emplace();
  // The same clock is offered under two types, so advancing once per offer would count each frame
  // twice and give 0.1 after the first frame instead of 0.05.
  g.gameServices->provide(clock).provide<engine::Clocked>(clock).provide<const Clock>(constClock);
  g.start("s", 0.05);
  g.frames(1, 5.0);  // clamped to the longest frame
  const auto* reader = g.get<ClockReader>("reader");
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(reader->seen.size(), 2u);
  EXPECT_DOUBLE_EQ(reader->seen[0], 0.05);
  EXPECT_DOUBLE_EQ(reader->seen[1], 0.05 + engine::kMaxFrameTime) << "advanced once, though offered twice";
  EXPECT_DOUBLE_EQ(constClock.total, 0) << "a service offered as const is only read";
}

TEST(GameServices, AnAddressIsOpenedOnlyWhenTheGamesLinkCheckPassesIt) {
  OnlyOne check;
  struct Case {
    bool withCheck;
    std::string url;
    bool opened;
    std::string warning;
  };
  for (const Case& c : {Case{false, "https://example.org/page", false, "link refused: no link check for this game"},
                        Case{true, "https://example.org/other", false, "link refused: not the page"},
                        Case{true, "https://example.org/page", true, ""}}) {
    TestGame g;
    g.addScene("s", R"({"objects": []})");
    // Services are present in each case, so the first case is refused for want of a link check and
    // not for want of any services.
    g.gameServices.emplace();
    // Offered as const engine::LinkCheck and not as OnlyOne, since a service is found by exactly
    // the type it was offered as.
    if (c.withCheck) g.gameServices->provide<const engine::LinkCheck>(check);
    g.start("s");
    EXPECT_EQ(g.world().openUrl(c.url), c.opened) << c.url;
    EXPECT_EQ(g.links.opened.size(), c.opened ? 1u : 0u) << c.url;
    if (c.warning.empty()) {
      EXPECT_TRUE(g.diag.warnings.empty()) << c.url;
    } else {
      EXPECT_EQ(g.diag.warnings, std::vector<std::string>{c.warning}) << c.url;
    }
  }
}

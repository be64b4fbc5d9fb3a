// The grown-up question in front of the information screen and the store page, as laid
// out in the menu: a sum answered on a keypad. A wrong try closes it and the gate rests;
// the answer typed shows the way on.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/game_object.h"
#include "engine/world.h"
#include "nav_support.h"
#include "navigation/gate_question.h"

namespace navtest {
namespace {

const std::vector<std::string> kInfoPanels = {"question_1", "question_2", "question_3"};
const std::vector<std::string> kRatePanels = {"rate_question_1", "rate_question_2"};

// The panels of `names` that are active.
std::vector<engine::GameObject*> shown(RealGame& g, const std::vector<std::string>& names) {
  std::vector<engine::GameObject*> out;
  for (const std::string& p : names)
    if (g.obj(p).activeSelf()) out.push_back(&g.obj(p));
  return out;
}

// The information button (0) or the star that leads to the store (1).
engine::GameObject& opener(RealGame& g, int which) { return g.obj("button_info", which); }

// Opens questions through the button until `wanted` shows (closing others unanswered).
engine::GameObject& openPanel(RealGame& g, const std::string& wanted) {
  const int which = std::count(kRatePanels.begin(), kRatePanels.end(), wanted) ? 1 : 0;
  for (int i = 0; i < 100 && !g.obj(wanted).activeSelf(); ++i) {
    g.tap(opener(g, which));
    for (engine::GameObject* p : shown(g, which ? kRatePanels : kInfoPanels))
      if (p->name() != wanted) g.tap(*below(*p, "close"));
  }
  EXPECT_TRUE(g.obj(wanted).activeSelf()) << wanted << " never shown";
  return g.obj(wanted);
}

int wrongDigit(engine::GameObject& panel, std::size_t at = 0) {
  return (panel.behaviour<game::GateQuestion>()->answer[at] - '0' + 3) % 10;
}
engine::GameObject& key(engine::GameObject& panel, int digit) { return *below(panel, "key_" + std::to_string(digit)); }

class QuestionGate : public ::testing::Test {
 protected:
  // Opens one question; every seed shows one of the three.
  void SetUp() override {
    EXPECT_TRUE(shown(g, kInfoPanels).empty()) << "the questions wait inactive";
    g.tap("button_info");
    auto open = shown(g, kInfoPanels);
    ASSERT_EQ(open.size(), 1u);
    panel = open[0];
  }
  RealGame g;
  engine::GameObject* panel = nullptr;
};

TEST_F(QuestionGate, AWrongDigitSoundsShowsItsMarkForHalfASecondThenClosesAndTheGateRests) {
  engine::GameObject& wrong = key(*panel, wrongDigit(*panel));
  engine::GameObject* mark = below(wrong, "mark");
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->sprite()->enabled) << "hidden while the question waits";

  const double clicked = g.tap(wrong);
  EXPECT_EQ(g.events("sound").back().fields["clip"], "try_again");
  EXPECT_TRUE(mark->sprite()->enabled);
  g.tap(key(*panel, wrongDigit(*panel) == 9 ? 8 : 9));  // more keys while the mark shows: nothing more
  const auto sounds = g.events("sound");
  EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(),
                          [](const engine::Event& e) { return e.fields.at("clip") == "try_again"; }),
            1)
      << "one wrong try at a time";
  while (panel->activeSelf() && g.now() < clicked + 2) g.sim().frames(1);
  EXPECT_NEAR(g.now() - clicked, game::GateQuestion::kMarkSeconds, g.dt() + 1e-6) << "the panel closes after the mark";
  EXPECT_FALSE(mark->sprite()->enabled);

  // The gate rests: neither button shows a question, until the rest is over.
  g.tap("button_info");
  g.tap(opener(g, 1));
  EXPECT_TRUE(shown(g, kInfoPanels).empty());
  EXPECT_TRUE(shown(g, kRatePanels).empty());
  g.wait(clicked + game::GateQuestion::kRestSeconds - g.now() + 0.05);
  g.tap("button_info");
  auto again = shown(g, kInfoPanels);
  ASSERT_EQ(again.size(), 1u);
  // Asked afresh: nothing typed, every key and no mark shown, the way on hidden.
  for (int d = 0; d <= 9; ++d) {
    EXPECT_TRUE(key(*again[0], d).activeInHierarchy()) << d;
    EXPECT_FALSE(below(key(*again[0], d), "mark")->sprite()->enabled) << d;
  }
  EXPECT_FALSE(below(*again[0], "slot_1")->sprite()->enabled);
  EXPECT_FALSE(below(*again[0], "right")->activeSelf());
  EXPECT_EQ(g.scenesEntered().size(), 1u);
}

TEST_F(QuestionGate, TheAnswerTypedShowsTheWayOnWhichEntersTheInformationScreenAfterSevenTenths) {
  engine::GameObject* right = below(*panel, "right");
  ASSERT_NE(right, nullptr);
  EXPECT_FALSE(right->activeSelf()) << "the way on waits for the answer";
  const std::string answer = panel->behaviour<game::GateQuestion>()->answer;
  g.tap(key(*panel, answer[0] - '0'));
  EXPECT_EQ(below(*panel, "slot_1")->sprite()->sprite, "digit_" + answer.substr(0, 1));
  EXPECT_TRUE(below(*panel, "slot_1")->sprite()->enabled);
  EXPECT_FALSE(right->activeSelf());
  g.tap(key(*panel, answer[1] - '0'));
  EXPECT_EQ(below(*panel, "slot_2")->sprite()->sprite, "digit_" + answer.substr(1, 1));
  EXPECT_TRUE(right->activeInHierarchy());
  EXPECT_FALSE(below(*panel, "keys")->activeSelf()) << "the keypad makes way";
  EXPECT_TRUE(g.events("spawn").empty());

  const double clicked = g.tap(*right);
  ASSERT_EQ(g.events("spawn").size(), 1u);
  EXPECT_EQ(g.events("spawn")[0].fields["template"], "overlay_menu");
  g.wait(1.0);
  const auto entered = g.scenesEntered();
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[1].name, "Info");
  EXPECT_NEAR(entered[1].time - clicked, 0.7, g.dt() + 1e-6);
}

// A finger rests on the way on before it lifts: the scene still changes 0.7 s after
// the release (nothing hides the answer and ends its routine under the overlay).
TEST(QuestionGateTries, TheWayOnHeldBeforeItIsReleasedStillEntersTheInformationScreen) {
  for (double held : {0.1, 0.5, 1.5}) {
    SCOPED_TRACE(held);
    RealGame fresh;
    fresh.tap("button_info");
    engine::GameObject* open = shown(fresh, kInfoPanels).at(0);
    typeAnswer(fresh, *open);
    fresh.press(*below(*open, "right"));
    fresh.wait(held);
    fresh.sim().release();
    fresh.sim().frames(1);
    const double released = fresh.now();
    fresh.wait(1.0);
    const auto entered = fresh.scenesEntered();
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered[1].name, "Info");
    EXPECT_NEAR(entered[1].time - released, 0.7, fresh.dt() + 1e-6);
  }
}

TEST_F(QuestionGate, TheWayOnReleasedOutsideDoesNothing) {
  typeAnswer(g, *panel);
  g.press(*below(*panel, "right"));
  g.releaseAt({0.0f, 0.0f});  // on the card
  g.wait(1.5);
  EXPECT_TRUE(g.events("spawn").empty());
  EXPECT_EQ(g.scenesEntered().size(), 1u);
  EXPECT_TRUE(below(*panel, "right")->activeInHierarchy()) << "still there to be tapped";
}

TEST_F(QuestionGate, TheCloseButtonHidesTheQuestionUnansweredWithoutARest) {
  g.tap(*below(*panel, "close"));
  EXPECT_FALSE(panel->activeSelf());
  g.wait(1.0);
  EXPECT_EQ(g.scenesEntered().size(), 1u);
  g.tap("button_info");  // and the menu answers again at once
  EXPECT_EQ(shown(g, kInfoPanels).size(), 1u);
}

// Presses on the card beside and between the keys do nothing. A press beside the card
// lands on the backdrop: the menu button under it does not hear it, and it counts as a
// wrong try.
TEST_F(QuestionGate, TheBackdropTakesThePressClosesTheQuestionAndTheGateRests) {
  const std::size_t soundsBefore = g.events("sound").size();
  for (engine::Vec2 onTheCard : {engine::Vec2{0.0f, -3.0f}, engine::Vec2{-0.97f, -0.47f}, engine::Vec2{-5.5f, 2.0f}}) {
    g.sim().press(onTheCard);
    g.sim().frames(1);
    g.releaseAt(onTheCard);
  }
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(g.events("sound").size(), soundsBefore);

  g.tap("button_audio");  // beside the card, on the backdrop
  EXPECT_FALSE(panel->activeSelf());
  const auto sounds = g.events("sound");
  ASSERT_EQ(sounds.size(), soundsBefore + 1);
  EXPECT_EQ(sounds.back().fields["clip"], "try_again");
  EXPECT_TRUE(g.events("pref").empty()) << "the sound button did not hear it";
  g.tap("button_info");
  EXPECT_TRUE(shown(g, kInfoPanels).empty()) << "the gate rests";
  g.wait(1.5);
  EXPECT_EQ(g.scenesEntered().size(), 1u);
}

// A child taps the keys in turn, or every key in some order: once the first digit is
// wrong the panel closes, and neither the information screen nor the store page follows,
// also when the tapping goes on over the place of the way on.
TEST(QuestionGateTries, EveryOrderThatBeginsWrongEndsWithNothingOpened) {
  std::vector<std::string> panels = kInfoPanels;
  panels.insert(panels.end(), kRatePanels.begin(), kRatePanels.end());
  for (const std::string& name : panels) {
    for (int first = 0; first <= 9; ++first) {
      RealGame g;
      engine::GameObject& panel = openPanel(g, name);
      if (first == panel.behaviour<game::GateQuestion>()->answer[0] - '0') continue;
      SCOPED_TRACE(name + ", first " + std::to_string(first));
      // Then every key's place in turn, up and down, and the way on's place, quickly
      // and slowly (where the panel has closed, the taps go to the menu and on).
      std::vector<engine::Vec3> places{key(panel, first).position()};
      for (int d = 0; d <= 9; ++d) places.push_back(key(panel, d).position());
      for (int d = 9; d >= 0; --d) places.push_back(key(panel, d).position());
      places.push_back(below(panel, name[0] == 'r' ? "button_rate" : "right")->position());
      for (std::size_t i = 0; i < places.size(); ++i) {
        g.sim().press({places[i].x, places[i].y});
        g.sim().frames(1);
        g.sim().release();
        g.sim().frames(i % 3 == 0 ? 40 : 1);
      }
      g.wait(2.0);
      EXPECT_TRUE(g.events("open_url").empty());
      for (const SceneEntry& e : g.scenesEntered()) EXPECT_NE(e.name, "Info");
    }
  }
}

// The store's question asks on the same keypad: its way on opens the store page.
TEST(QuestionGateTries, TheStoreQuestionAnsweredShowsTheStoreButton) {
  for (const std::string& name : kRatePanels) {
    SCOPED_TRACE(name);
    RealGame g;
    engine::GameObject& panel = openPanel(g, name);
    engine::GameObject* store = below(panel, "button_rate");
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->activeInHierarchy());
    typeAnswer(g, panel);
    ASSERT_TRUE(store->activeInHierarchy());
    g.tap(*store);
    EXPECT_EQ(g.sim().links().opened, std::vector<std::string>{RealGame::settings().storeUrl()});
    EXPECT_FALSE(panel.activeSelf()) << "the question closes once answered";
  }
}

}  // namespace
}  // namespace navtest

// The grown-up question in front of the information screen and the store page, as laid
// out in the menu: three digits written as words, answered on a keypad. A wrong try
// closes it and the gate rests; the answer typed shows the way on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/game_object.h"
#include "engine/world.h"
#include "nav_support.h"
#include "navigation/gate_question.h"
#include "navigation/gate_rest.h"

namespace navtest {
namespace {

const std::vector<std::string> kInfoPanels = {"question_1"};
const std::vector<std::string> kRatePanels = {"rate_question_1"};

// The panels of `names` that are active.
std::vector<engine::GameObject*> shown(RealGame& g, const std::vector<std::string>& names) {
  std::vector<engine::GameObject*> out;
  for (const std::string& p : names)
    if (g.obj(p).activeSelf()) out.push_back(&g.obj(p));
  return out;
}

// The information button (0) or the star that leads to the store (1).
engine::GameObject& opener(RealGame& g, int which) { return g.obj("button_info", which); }

// Opens the question of the button that shows `wanted`.
engine::GameObject& openPanel(RealGame& g, const std::string& wanted) {
  const int which = std::count(kRatePanels.begin(), kRatePanels.end(), wanted) ? 1 : 0;
  g.tap(opener(g, which));
  EXPECT_TRUE(g.obj(wanted).activeSelf()) << wanted << " not shown";
  return g.obj(wanted);
}

const std::string& answerOf(engine::GameObject& panel) { return panel.behaviour<game::GateQuestion>()->answer(); }
int wrongDigit(engine::GameObject& panel, std::size_t at = 0) { return (answerOf(panel)[at] - '0' + 3) % 10; }
engine::GameObject& key(engine::GameObject& panel, int digit) { return *below(panel, "key_" + std::to_string(digit)); }

// How many wrong-answer sounds a question played so far.
long wrongSounds(RealGame& g) {
  const auto sounds = g.events("sound");
  return std::count_if(sounds.begin(), sounds.end(),
                       [](const engine::Event& e) { return e.fields.at("clip") == "try_again"; });
}

// A tap on the card below the keys; the game time of the release, when it is handled.
double tapOnTheCard(RealGame& g) {
  g.sim().press({0.0f, -4.0f});
  g.sim().frames(1);
  g.sim().release();
  g.sim().frames(1);
  return g.now();
}

// Runs frames until the information button shows a question again; the game time then.
double waitUntilItAsksAgain(RealGame& g, double limit) {
  const double from = g.now();
  while (g.now() < from + limit) {
    g.tap("button_info");
    if (!shown(g, kInfoPanels).empty()) return g.now();
  }
  return g.now();
}

class QuestionGate : public ::testing::Test {
 protected:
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
  EXPECT_EQ(wrongSounds(g), 1) << "one wrong try at a time";
  while (panel->activeSelf() && g.now() < clicked + 2) g.sim().frames(1);
  EXPECT_NEAR(g.now() - clicked, game::GateQuestion::kMarkSeconds, g.dt() + 1e-6) << "the panel closes after the mark";
  EXPECT_FALSE(mark->sprite()->enabled);

  // The gate rests: neither button shows a question, until the rest is over.
  g.tap("button_info");
  g.tap(opener(g, 1));
  EXPECT_TRUE(shown(g, kInfoPanels).empty());
  EXPECT_TRUE(shown(g, kRatePanels).empty());
  EXPECT_NEAR(waitUntilItAsksAgain(g, 30) - clicked, game::GateRest::restAfter(1), 3 * g.dt() + 1e-6);
  auto again = shown(g, kInfoPanels);
  ASSERT_EQ(again.size(), 1u);
  // Asked afresh: nothing typed, every key and no mark shown, the way on hidden.
  for (int d = 0; d <= 9; ++d) {
    EXPECT_TRUE(key(*again[0], d).activeInHierarchy()) << d;
    EXPECT_FALSE(below(key(*again[0], d), "mark")->sprite()->enabled) << d;
  }
  for (const char* slot : {"slot_1", "slot_2", "slot_3"}) EXPECT_FALSE(below(*again[0], slot)->sprite()->enabled);
  EXPECT_FALSE(below(*again[0], "right")->activeSelf());
  EXPECT_EQ(g.scenesEntered().size(), 1u);
}

TEST_F(QuestionGate, TheAnswerTypedShowsATickOnGreenWhichEntersTheInformationScreenAfterSevenTenths) {
  engine::GameObject* right = below(*panel, "right");
  ASSERT_NE(right, nullptr);
  EXPECT_FALSE(right->activeSelf()) << "the way on waits for the answer";
  const std::string answer = answerOf(*panel);
  ASSERT_EQ(answer.size(), 3u);
  // A ring shows the slot that waits for the next digit, and only that one.
  auto ringed = [&] {
    std::string out;
    for (const char* slot : {"slot_1", "slot_2", "slot_3"})
      if (below(*below(*panel, slot), "next")->activeInHierarchy()) out += slot;
    return out;
  };
  EXPECT_EQ(ringed(), "slot_1");
  for (std::size_t i = 0; i < answer.size(); ++i) {
    g.tap(key(*panel, answer[i] - '0'));
    engine::GameObject* slot = below(*panel, "slot_" + std::to_string(i + 1));
    EXPECT_EQ(slot->sprite()->sprite, "digit_" + answer.substr(i, 1));
    EXPECT_TRUE(slot->sprite()->enabled);
    EXPECT_EQ(right->activeInHierarchy(), i + 1 == answer.size()) << i;
    EXPECT_EQ(ringed(), i + 1 < answer.size() ? "slot_" + std::to_string(i + 2) : "") << i;
  }
  EXPECT_FALSE(below(*panel, "keys")->activeSelf()) << "the keypad makes way";
  EXPECT_EQ(right->sprite()->sprite, "tick");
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

// Every showing asks three new digits, its words above the slots, never the answer just
// asked, on either button's question.
TEST_F(QuestionGate, EveryShowingAsksNewDigitsAsWordsNeverTheLastAnswerAgain) {
  std::set<std::string> seen;
  std::string last;
  for (int showing = 0; showing < 300; ++showing) {
    engine::GameObject& open = showing == 0 ? *panel : openPanel(g, showing % 3 ? "question_1" : "rate_question_1");
    const std::string answer = answerOf(open);
    ASSERT_EQ(answer.size(), 3u);
    EXPECT_NE(answer, last) << "showing " << showing;
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(below(open, "word_" + std::to_string(i + 1))->sprite()->sprite, "digit_word_" + answer.substr(i, 1));
    seen.insert(answer);
    last = answer;
    g.tap(*below(open, "close"));  // closed unanswered: no rest
  }
  EXPECT_GT(seen.size(), 250u) << "answers drawn from a thousand, not from a few";
}

// In a language written from the right, the first digit's word and slot are the rightmost.
TEST(QuestionGateWords, InALanguageWrittenFromTheRightTheFirstDigitIsOnTheRight) {
  for (const char* language : {"en", "de", "ar"}) {
    SCOPED_TRACE(language);
    headless::SimOptions options;
    options.start = "MainMenu";
    options.systemLocales = {language};
    RealGame g(options);
    ASSERT_EQ(g.world().language(), language);
    engine::GameObject& panel = openPanel(g, "question_1");
    const std::string answer = answerOf(panel);
    const bool fromTheRight = std::string(language) == "ar";
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string column = std::to_string(fromTheRight ? 3 - i : i + 1);
      EXPECT_EQ(below(panel, "word_" + column)->sprite()->sprite, "digit_word_" + answer.substr(i, 1)) << i;
    }
    EXPECT_TRUE(below(*below(panel, fromTheRight ? "slot_3" : "slot_1"), "next")->activeInHierarchy());
    g.tap(key(panel, answer[0] - '0'));
    EXPECT_TRUE(below(panel, fromTheRight ? "slot_3" : "slot_1")->sprite()->enabled);
    EXPECT_TRUE(below(*below(panel, "slot_2"), "next")->activeInHierarchy());
    EXPECT_EQ(below(panel, "slot_2")->sprite()->enabled, false);
  }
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

// A tap anywhere on the panel that is not a key of the answer, the close button or the
// way on is a wrong try: beside and between the keys, on the words and slots, on the
// backdrop around the card (where the menu button under it does not hear it), and also
// on the card once the answer is typed.
TEST(QuestionGateTries, ATapOnTheCardOrTheBackdropIsAWrongTry) {
  struct Case {
    const char* where;
    engine::Vec2 at;
    bool answerTyped;
  };
  const Case cases[] = {
      {"below the keys", {0.0f, -4.0f}, false},
      {"between two keys", {-0.97f, -1.57f}, false},
      {"beside the keys", {-5.8f, -0.6f}, false},
      {"on a word", {0.0f, 2.2f}, false},
      {"on a slot", {3.9f, 1.0f}, false},
      {"on the caption", {0.0f, 3.2f}, false},
      {"beside the way on, the answer typed", {3.5f, -1.6f}, true},
      {"where a key was, the answer typed", {-3.9f, -0.6f}, true},
      {"on the backdrop (the sound button)", {7.2f, 3.6f}, false},
      {"on the backdrop, the answer typed", {-8.0f, 0.0f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    RealGame g;
    engine::GameObject& panel = openPanel(g, "question_1");
    if (c.answerTyped) typeAnswer(g, panel);
    g.sim().press(c.at);
    g.sim().frames(1);
    g.releaseAt(c.at);
    const double tapped = g.now();
    EXPECT_FALSE(panel.activeSelf()) << "closed at once";
    EXPECT_EQ(wrongSounds(g), 1);
    EXPECT_TRUE(g.events("pref").empty()) << "no button under the panel heard it";
    EXPECT_TRUE(game::GateQuestion::resting(g.world()));
    EXPECT_NEAR(waitUntilItAsksAgain(g, 30) - tapped, game::GateRest::restAfter(1), 3 * g.dt() + 1e-6);
    EXPECT_EQ(g.scenesEntered().size(), 1u);
  }
}

// Wrong tries in a row rest longer each time, as the rest's table says, on both buttons;
// a right answer starts the count again.
TEST(QuestionGateTries, WrongTriesInARowRestLongerAndARightAnswerStartsAgain) {
  RealGame g;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int wrong = 1; wrong <= 5; ++wrong) {
      SCOPED_TRACE(wrong);
      openPanel(g, wrong % 2 ? "question_1" : "rate_question_1");
      const double tapped = tapOnTheCard(g);
      EXPECT_NEAR(waitUntilItAsksAgain(g, 400) - tapped, game::GateRest::restAfter(wrong), 3 * g.dt() + 1e-6);
      g.tap(*below(g.obj("question_1"), "close"));
    }
    typeAnswer(g, openPanel(g, "question_1"));
    g.tap(*below(g.obj("question_1"), "close"));
  }
}

// The rest is the program's, in game time: leaving the menu for the chooser and coming
// back does not end it.
TEST(QuestionGateTries, ARestGoesOnWhileTheMenuIsLeftAndEnteredAgain) {
  RealGame g;
  openPanel(g, "question_1");
  const double tapped = tapOnTheCard(g);
  g.tap("button_start");
  g.wait(1.1);
  ASSERT_EQ(g.currentScene(), "Choose");
  g.tap("MainMenu");
  g.wait(1.1);
  ASSERT_EQ(g.currentScene(), "MainMenu");
  ASSERT_LT(g.now() - tapped, game::GateRest::restAfter(1));
  EXPECT_NEAR(waitUntilItAsksAgain(g, 30) - tapped, game::GateRest::restAfter(1), 3 * g.dt() + 1e-6);
}

// While the gate rests, both buttons show an hourglass in place of their picture and a
// bar that drains as the rest runs out; when it ends, their pictures are back.
TEST(QuestionGateTries, TheButtonsShowAnHourglassAndADrainingBarWhileTheGateRests) {
  RealGame g;
  auto signOf = [&](int which) { return below(opener(g, which), "rest_sign"); };
  auto barOf = [&](int which) { return below(opener(g, which), "rest_bar"); };
  for (int which : {0, 1}) {
    EXPECT_FALSE(signOf(which)->activeSelf());
    EXPECT_FALSE(barOf(which)->activeSelf());
    EXPECT_TRUE(opener(g, which).sprite()->enabled);
  }
  const float full = barOf(0)->shape()->size.x;
  const float left = barOf(0)->position().x - full / 2;
  openPanel(g, "question_1");
  const double tapped = tapOnTheCard(g);
  g.sim().frames(1);
  float lastWidth = full + 1;
  while (g.now() < tapped + game::GateRest::restAfter(1) - 2 * g.dt()) {
    for (int which : {0, 1}) {
      EXPECT_EQ(signOf(which)->sprite()->sprite, "hourglass");
      EXPECT_TRUE(signOf(which)->activeInHierarchy());
      EXPECT_TRUE(barOf(which)->activeInHierarchy());
      EXPECT_FALSE(opener(g, which).sprite()->enabled) << "the picture makes way for the hourglass";
    }
    const float width = barOf(0)->shape()->size.x;
    EXPECT_LT(width, lastWidth) << "drains at " << g.now() - tapped;
    EXPECT_NEAR(barOf(0)->position().x - width / 2, left, 1e-4) << "from the right";
    EXPECT_NEAR(width, full * (tapped + game::GateRest::restAfter(1) - g.now()) / game::GateRest::restAfter(1), 0.01);
    lastWidth = width;
    g.wait(0.5);
  }
  g.wait(0.1);
  for (int which : {0, 1}) {
    EXPECT_FALSE(signOf(which)->activeSelf());
    EXPECT_FALSE(barOf(which)->activeSelf());
    EXPECT_TRUE(opener(g, which).sprite()->enabled);
  }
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
      if (first == answerOf(panel)[0] - '0') continue;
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
    EXPECT_EQ(store->sprite()->sprite, "tick");
    g.tap(*store);
    EXPECT_EQ(g.sim().links().opened, std::vector<std::string>{RealGame::settings().storeUrl()});
    EXPECT_FALSE(panel.activeSelf()) << "the question closes once answered";
  }
}

}  // namespace
}  // namespace navtest

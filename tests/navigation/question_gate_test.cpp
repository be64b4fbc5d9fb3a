// The grown-up question in front of the information screen, as laid out in the menu.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "nav_support.h"

namespace navtest {
namespace {

const char* const kPanels[] = {"question_1", "question_2", "question_3"};

// The panels of the information button that are active.
std::vector<engine::GameObject*> shownPanels(RealGame& g) {
  std::vector<engine::GameObject*> out;
  for (const char* p : kPanels)
    if (g.obj(p).activeSelf()) out.push_back(&g.obj(p));
  return out;
}

engine::GameObject* child(engine::GameObject& panel, const std::string& prefix) {
  for (engine::GameObject* c : panel.children())
    if (c->name().rfind(prefix, 0) == 0) return c;
  return nullptr;
}

class QuestionGate : public ::testing::Test {
 protected:
  // Opens one question; every seed shows one of the three.
  void SetUp() override {
    EXPECT_TRUE(shownPanels(g).empty()) << "the questions wait inactive";
    g.tap("button_info");
    auto shown = shownPanels(g);
    ASSERT_EQ(shown.size(), 1u);
    panel = shown[0];
  }
  RealGame g;
  engine::GameObject* panel = nullptr;
};

TEST_F(QuestionGate, AWrongAnswerSoundsAndShowsItsMarkForHalfASecond) {
  engine::GameObject* wrong = child(*panel, "wrong_");
  ASSERT_NE(wrong, nullptr);
  engine::GameObject* mark = child(*wrong, "mark");
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->sprite()->enabled) << "hidden while the question waits";

  const double pressed = g.press(*wrong);
  EXPECT_EQ(g.events("sound").back().fields["clip"], "try_again");
  EXPECT_TRUE(mark->sprite()->enabled);
  g.wait(0.3);
  g.sim().release();
  g.press(*wrong);  // again while the mark shows: it does not last longer
  EXPECT_EQ(g.events("sound").size(), 3u) << "menu click, then two wrong-answer sounds";
  while (mark->sprite()->enabled && g.now() < pressed + 2) g.sim().frames(1);
  EXPECT_NEAR(g.now() - pressed, 0.5, g.dt() + 1e-6);
  g.sim().release();
  g.wait(1.0);
  EXPECT_EQ(g.scenesEntered().size(), 1u);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(QuestionGate, TheRightAnswerEntersTheInformationScreenAfterSevenTenths) {
  engine::GameObject* right = child(*panel, "right");
  ASSERT_NE(right, nullptr);
  const double clicked = g.tap(*right);
  ASSERT_EQ(g.events("spawn").size(), 1u);
  EXPECT_EQ(g.events("spawn")[0].fields["template"], "overlay_menu");
  g.wait(1.0);
  const auto entered = g.scenesEntered();
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[1].name, "Info");
  EXPECT_NEAR(entered[1].time - clicked, 0.7, g.dt() + 1e-6);
}

TEST_F(QuestionGate, TheRightAnswerReleasedOutsideDoesNothing) {
  g.press(*child(*panel, "right"));
  g.releaseAt({0.0f, 4.6f});  // on the backdrop
  g.wait(1.5);
  EXPECT_TRUE(g.events("spawn").empty());
  EXPECT_EQ(g.scenesEntered().size(), 1u);
}

TEST_F(QuestionGate, TheCloseButtonHidesTheQuestionUnanswered) {
  g.tap(*child(*panel, "close"));
  EXPECT_FALSE(panel->activeSelf());
  g.wait(1.0);
  EXPECT_EQ(g.scenesEntered().size(), 1u);
  g.tap("button_info");  // and the menu answers again
  EXPECT_EQ(shownPanels(g).size(), 1u);
}

TEST_F(QuestionGate, TheBackdropKeepsTheMenuButtonsFromBeingPressed) {
  const std::size_t soundsBefore = g.events("sound").size();
  for (const char* button : {"button_start", "button_audio", "button_info"}) g.tap(button);
  g.wait(1.5);
  EXPECT_EQ(g.events("sound").size(), soundsBefore) << "no menu button heard the presses";
  EXPECT_EQ(g.scenesEntered().size(), 1u);
  EXPECT_TRUE(g.events("pref").empty());
}

}  // namespace
}  // namespace navtest

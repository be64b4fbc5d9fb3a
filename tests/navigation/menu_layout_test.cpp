// The menus as a small child meets them: buttons big enough for a finger, on screen and
// apart; question panels that wait hidden, cover the menu and hold one right answer.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/game_object.h"
#include "mechanics/poke_reaction.h"
#include "nav_support.h"
#include "navigation/answer_wrong.h"
#include "navigation/main_menu.h"
#include "navigation/right_wrong.h"

namespace navtest {
namespace {

struct Box {
  float x0, y0, x1, y1;
};

Box bounds(engine::GameObject& o) {
  const engine::Collider& c = *o.collider();
  const engine::Vec3 p = o.position();
  const float hx = c.shape == engine::Collider::Shape::Circle ? c.radius : c.size.x / 2;
  const float hy = c.shape == engine::Collider::Shape::Circle ? c.radius : c.size.y / 2;
  return {p.x + c.offset.x - hx, p.y + c.offset.y - hy, p.x + c.offset.x + hx, p.y + c.offset.y + hy};
}

engine::GameObject& root(engine::GameObject& o) {
  engine::GameObject* r = &o;
  while (r->parent()) r = r->parent();
  return *r;
}

// Objects a finger acts on: a collider and at least one behaviour. A picture that only
// answers a poke (a flower that wiggles) leads nowhere and is not a button.
std::vector<engine::GameObject*> buttons(RealGame& g) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* o : g.world().objects()) {
    const bool onlyPoked = o->behaviours().size() == 1 && o->behaviour<game::PokeReaction>();
    if (o->collider() && !o->behaviours().empty() && !onlyPoked) out.push_back(o);
  }
  return out;
}

class MenuLayout : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuLayout, ButtonsAreFingerSizedOnScreenAndApart) {
  RealGame g(GetParam());
  const auto all = buttons(g);
  ASSERT_FALSE(all.empty());
  for (engine::GameObject* b : all) {
    SCOPED_TRACE(b->name());
    const Box box = bounds(*b);
    EXPECT_GE(box.x1 - box.x0, 1.5f);
    EXPECT_GE(box.y1 - box.y0, 1.5f);
    EXPECT_GE(box.x0, -8.9f);
    EXPECT_LE(box.x1, 8.9f);
    EXPECT_GE(box.y0, -5.0f);
    EXPECT_LE(box.y1, 5.0f);
  }
  // Buttons shown together (top level, or in one panel) keep a gap between them.
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      engine::GameObject* a = all[i];
      engine::GameObject* b = all[j];
      const bool together = (!a->parent() && !b->parent()) || (a->parent() && b->parent() && &root(*a) == &root(*b));
      if (!together) continue;
      const Box p = bounds(*a), q = bounds(*b);
      const float gap = std::max(std::max(q.x0 - p.x1, p.x0 - q.x1), std::max(q.y0 - p.y1, p.y0 - q.y1));
      EXPECT_GE(gap, 0.3f) << a->name() << " and " << b->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, MenuLayout, ::testing::Values("MainMenu", "Choose", "Info"));

TEST(MenuPanels, WaitHiddenCoverTheMenuAndHoldOneRightAnswer) {
  RealGame g;
  std::vector<engine::GameObject*> panels;
  for (engine::GameObject* o : g.world().objects())
    if (auto* m = o->behaviour<game::MainMenu>(); m && o->name() == "button_info") {
      EXPECT_FALSE(m->objects.empty());
      for (engine::ObjectRef r : m->objects) panels.push_back(g.world().find(r));
    }
  ASSERT_GE(panels.size(), 4u) << "three questions before the information screen, more before the store";

  int topOfMenu = -1000000;
  for (engine::GameObject* o : g.world().objects()) {
    if (std::find(panels.begin(), panels.end(), &root(*o)) != panels.end()) continue;  // a panel's own
    if (o->sprite()) topOfMenu = std::max(topOfMenu, o->sprite()->order);
    if (o->shape()) topOfMenu = std::max(topOfMenu, o->shape()->order);
  }

  for (engine::GameObject* p : panels) {
    ASSERT_NE(p, nullptr);
    SCOPED_TRACE(p->name());
    EXPECT_FALSE(p->activeSelf());
    ASSERT_TRUE(p->shape() && p->collider());
    EXPECT_GT(p->shape()->order, topOfMenu) << "the backdrop is drawn over the menu";
    EXPECT_LT(p->shape()->color.a, 255) << "and lets it show through";
    const Box cover = bounds(*p);
    EXPECT_TRUE(cover.x0 <= -8.9f && cover.x1 >= 8.9f && cover.y0 <= -5.0f && cover.y1 >= 5.0f)
        << "the backdrop takes every press meant for the menu";

    int answers = 0, rights = 0, closers = 0;
    for (engine::GameObject* c : p->children()) {
      if (c->behaviour<game::AnswerWrong>()) ++answers;
      if (c->name() == "right" && c->behaviour<game::RightWrong>()) ++rights, ++answers;
      if (c->name() == "button_rate" && c->behaviour<game::MainMenu>()) ++rights, ++answers;
      if (c->name() == "close") ++closers;
    }
    EXPECT_EQ(answers, 4);
    EXPECT_EQ(rights, 1);
    EXPECT_EQ(closers, 1);
  }
}

}  // namespace
}  // namespace navtest

// The menus as a small child meets them: buttons big enough for a finger, on screen and
// apart; question panels that wait hidden, cover the menu and ask on a keypad.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/game_object.h"
#include "mechanics/focus_ring.h"
#include "mechanics/poke_reaction.h"
#include "nav_support.h"
#include "navigation/close_panel.h"
#include "navigation/gate_card.h"
#include "navigation/gate_key.h"
#include "navigation/gate_question.h"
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

// Whether the collider takes the whole screen: a panel's backdrop, not a button.
bool coversTheScreen(engine::GameObject& o) {
  const Box b = bounds(o);
  return b.x0 <= -8.9f && b.x1 >= 8.9f && b.y0 <= -5.0f && b.y1 >= 5.0f;
}

// Objects a finger acts on: a collider and at least one behaviour (backdrops aside). A
// picture that only answers a poke (a flower that wiggles) leads nowhere and is not a
// button, nor is a question's card, the surface under its keys.
std::vector<engine::GameObject*> buttons(RealGame& g) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* o : g.world().objects()) {
    const bool onlyPoked = o->behaviours().size() == 1 && o->behaviour<game::PokeReaction>();
    const bool card = o->behaviours().size() == 1 && o->behaviour<game::GateCard>();
    if (o->collider() && !o->behaviours().empty() && !onlyPoked && !card && !coversTheScreen(*o)) out.push_back(o);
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
  // Buttons shown together (top level, or in one panel) keep a gap between them. A
  // question's way on shows only once its keypad has made way: it may take the keys' place.
  auto wayOnAndKey = [&](engine::GameObject& wayOn, engine::GameObject& key) {
    const auto* question = root(wayOn).behaviour<game::GateQuestion>();
    return question && g.world().find(question->unlock) == &wayOn && key.behaviour<game::GateKey>();
  };
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      engine::GameObject* a = all[i];
      engine::GameObject* b = all[j];
      const bool together = (!a->parent() && !b->parent()) || (a->parent() && b->parent() && &root(*a) == &root(*b));
      if (!together || wayOnAndKey(*a, *b) || wayOnAndKey(*b, *a)) continue;
      const Box p = bounds(*a), q = bounds(*b);
      const float gap = std::max(std::max(q.x0 - p.x1, p.x0 - q.x1), std::max(q.y0 - p.y1, p.y0 - q.y1));
      EXPECT_GE(gap, 0.3f) << a->name() << " and " << b->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, MenuLayout, ::testing::Values("MainMenu", "Choose", "Info"));

TEST(MenuPanels, WaitHiddenCoverTheMenuAndAskOnAKeypad) {
  RealGame g;
  std::vector<engine::GameObject*> panels;
  for (engine::GameObject* o : g.world().objects())
    if (auto* m = o->behaviour<game::MainMenu>(); m && o->name() == "button_info") {
      EXPECT_FALSE(m->objects.empty());
      for (engine::ObjectRef r : m->objects) panels.push_back(g.world().find(r));
    }
  ASSERT_GE(panels.size(), 2u) << "a question before the information screen, one before the store";

  int topOfMenu = -1000000;
  for (engine::GameObject* o : g.world().objects()) {
    if (std::find(panels.begin(), panels.end(), &root(*o)) != panels.end()) continue;  // a panel's own
    if (root(*o).behaviour<game::FocusRing>()) continue;  // the focus ring shows over panels too, on their keys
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
    EXPECT_TRUE(coversTheScreen(*p)) << "the backdrop takes every press meant for the menu";

    // A keypad question: a word and a slot for each of three digits, ten keys with the
    // digits 0 to 9, one way on that waits hidden, one close button.
    auto* question = p->behaviour<game::GateQuestion>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->words.size(), 3u);
    EXPECT_EQ(question->slots.size(), 3u);
    for (engine::ObjectRef w : question->words) {
      engine::GameObject* word = g.world().find(w);
      ASSERT_NE(word, nullptr);
      EXPECT_NE(word->sprite(), nullptr);
    }
    std::set<int> digits;
    int keys = 0, ways = 0, closers = 0;
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
      for (engine::GameObject* c : o.children()) {
        if (auto* k = c->behaviour<game::GateKey>()) ++keys, digits.insert(k->digit);
        if ((c->name() == "right" && c->behaviour<game::RightWrong>()) ||
            (c->name() == "button_rate" && c->behaviour<game::MainMenu>())) {
          ++ways;
          EXPECT_FALSE(c->activeSelf()) << "the way on shows only once the answer is typed";
          EXPECT_EQ(g.world().find(question->unlock), c);
        }
        if (c->name() == "close" && c->behaviour<game::ClosePanel>()) ++closers;
        walk(*c);
      }
    };
    walk(*p);
    EXPECT_EQ(keys, 10);
    EXPECT_EQ(digits, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(ways, 1);
    EXPECT_EQ(closers, 1);
  }
}

}  // namespace
}  // namespace navtest

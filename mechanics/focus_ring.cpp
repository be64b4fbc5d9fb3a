#include "mechanics/focus_ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "mechanics/catch_query.h"
#include "mechanics/tap_to_place.h"
#include "navigation/gate_key.h"

namespace game {

using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

// Where a tap on the object lands: the middle of its collider.
Vec2 pointOf(GameObject& o) {
  const engine::Collider* c = o.collider();
  return o.position().xy() + (c ? c->offset : Vec2{});
}

// Half the width and height of its collider.
Vec2 halfSize(GameObject& o) {
  const engine::Collider* c = o.collider();
  if (!c) return {0.5f, 0.5f};
  if (c->shape == engine::Collider::Shape::Circle) return {c->radius, c->radius};
  return c->size * 0.5f;
}

bool shown(GameObject& o) {
  const engine::SpriteRenderer* s = o.sprite();
  const engine::ShapeRenderer* sh = o.shape();
  return (s && s->enabled && !s->sprite.empty()) || (sh && sh->enabled);
}

bool isButtonObject(GameObject& o) {
  if (!o.activeInHierarchy() || !o.collider() || !o.collider()->enabled) return false;
  return std::any_of(o.behaviours().begin(), o.behaviours().end(),
                     [](const auto& b) { return b->live() && b->isButton(); });
}

// A place the lifted picture can be put: something drawn that it can touch, not a picture.
bool isPlace(GameObject& lifted, GameObject& o) { return !isPicture(o) && canTouch(lifted, o) && shown(o); }

// Rows from the top (things whose middles are within `kRow` of a row's first thing share
// it), each row from the left.
void readingOrder(std::vector<GameObject*>& things) {
  constexpr float kRow = 0.75f;
  std::stable_sort(things.begin(), things.end(),
                   [](GameObject* a, GameObject* b) { return pointOf(*a).y > pointOf(*b).y; });
  for (std::size_t first = 0; first < things.size();) {
    std::size_t end = first + 1;
    while (end < things.size() && pointOf(*things[first]).y - pointOf(*things[end]).y <= kRow) ++end;
    std::stable_sort(things.begin() + static_cast<std::ptrdiff_t>(first), things.begin() + static_cast<std::ptrdiff_t>(end),
                     [](GameObject* a, GameObject* b) { return pointOf(*a).x < pointOf(*b).x; });
    first = end;
  }
}

}  // namespace

void FocusRing::onStart() {
  taps_ = findTapToPlace(world());
  if (GameObject* r = world().find(ring)) world().setActive(*r, false);
  if (GameObject* c = world().find(switchCover)) world().setActive(*c, false);
}

FocusRing::Scanning FocusRing::scanning() const {
  const std::string mode = world().preference("Scanning");
  if (mode == "auto") return Scanning::Auto;
  if (mode == "step") return Scanning::Step;
  return Scanning::Off;
}

double FocusRing::scanSeconds() const {
  const std::string text = world().preference("ScanSeconds");
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '5') return text[0] - '0';
  return 2;
}

void FocusRing::onUpdate() {
  World& w = world();
  if (releaseNext_) {
    w.pointerUp(World::kGameFinger, tapAt_);
    releaseNext_ = false;
  }
  for (const engine::Key key : w.keysPressed()) press(key);
  const Scanning mode = scanning();
  scan(mode);
  if (!focused_ && mode == Scanning::Off) return;
  // The focused thing left the order (caught, hidden, a picture lifted): the focus goes
  // to the first of the order as it is now.
  const auto order = focusOrder();
  GameObject* f = w.find(focused_);
  if (!f || std::find(order.begin(), order.end(), f) == order.end()) focus(order.empty() ? nullptr : order.front());
  drawRing();
}

std::vector<GameObject*> FocusRing::focusOrder() const {
  World& w = world();
  const auto objects = w.objects();
  std::vector<GameObject*> things;
  if (const TapToPlace* taps = tapToPlaceOn(w, taps_)) {
    GameObject* lifted = w.find(taps->lifted());
    for (GameObject* o : objects)
      if (lifted ? isPlace(*lifted, *o) : canBeMoved(*o)) things.push_back(o);
  }
  readingOrder(things);
  std::vector<GameObject*> buttons;
  // What a tap reaches is what lies under the switch cover, which the game's finger has
  // stand aside.
  const GameObject* cover = w.find(switchCover);
  for (GameObject* o : objects)
    if (isButtonObject(*o) && w.hitTest(pointOf(*o), cover) == o) buttons.push_back(o);
  readingOrder(buttons);
  things.insert(things.end(), buttons.begin(), buttons.end());
  return things;
}

void FocusRing::scan(Scanning mode) {
  World& w = world();
  // The switch cover stands aside while the game's finger taps (from its press to its
  // release, which must land on what was pressed for a click) and while it carries a
  // picture, so that its presses reach what they are meant for.
  const TapToPlace* taps = tapToPlaceOn(w, taps_);
  if (taps && taps->carrying()) coverRest_ = std::max(coverRest_, 1);
  else if (coverRest_ > 0) --coverRest_;
  GameObject* cover = w.find(switchCover);
  const bool coverOn = mode == Scanning::Auto && coverRest_ == 0;
  if (cover && cover->activeSelf() != coverOn) w.setActive(*cover, coverOn);
  if (mode == Scanning::Off) return;
  if (!focused_) moveFocus(1);  // the ring shows from the start
  if (mode != Scanning::Auto) return;
  // A tap anywhere chooses, once the finger lifts.
  if (cover && w.pointerHeld() && w.pointerFinger() != World::kGameFinger && w.pressedObject() == cover)
    coverPressed_ = true;
  if (coverPressed_ && !w.pointerHeld()) {
    coverPressed_ = false;
    choose();
  }
  if (w.time() >= nextScan_ && coverRest_ == 0 && !coverPressed_) moveFocus(1);
}

void FocusRing::moveFocus(int step) {
  const auto order = focusOrder();
  if (order.empty()) return;
  const auto n = static_cast<long>(order.size());
  const auto at = std::find(order.begin(), order.end(), world().find(focused_));
  long next = step > 0 ? 0 : n - 1;
  if (at != order.end()) next = (((at - order.begin()) + step) % n + n) % n;
  focus(order[static_cast<std::size_t>(next)]);
}

void FocusRing::choose() {
  GameObject* f = world().find(focused_);
  if (!f) {
    moveFocus(1);
    return;
  }
  tapAt(pointOf(*f));
}

void FocusRing::press(engine::Key key) {
  using K = engine::Key;
  switch (key) {
    case K::Tab:
    case K::Right:
    case K::Down: moveFocus(1); return;
    case K::Left:
    case K::Up: moveFocus(-1); return;
    case K::Space:
    case K::Enter: choose(); return;
    default:
      if (const auto digit = engine::digitOf(key)) typeDigit(*digit);
      return;
  }
}

void FocusRing::typeDigit(int digit) {
  for (GameObject* o : world().objects()) {
    const auto* key = o->behaviour<GateKey>();
    if (key && key->live() && key->digit == digit && world().hitTest(pointOf(*o), world().find(switchCover)) == o) {
      tapAt(pointOf(*o));
      return;
    }
  }
}

void FocusRing::tapAt(Vec2 at) {
  // One tap at a time, and none while a finger holds the pointer.
  if (releaseNext_ || world().pointerHeld()) return;
  world().pointerDown(World::kGameFinger, at);
  tapAt_ = at;
  releaseNext_ = true;
  coverRest_ = 2;
  if (GameObject* cover = world().find(switchCover); cover && cover->activeSelf()) world().setActive(*cover, false);
}

void FocusRing::focus(GameObject* object) {
  GameObject* r = world().find(ring);
  if (!object) {
    focused_ = {};
    if (r) world().setActive(*r, false);
    return;
  }
  nextScan_ = world().time() + scanSeconds();
  if (object->ref() == focused_) return;
  focused_ = object->ref();
  world().emit("focus", {{"object", object->name()}});
  drawRing();
}

void FocusRing::drawRing() {
  GameObject* r = world().find(ring);
  GameObject* f = world().find(focused_);
  if (!r || !f) return;
  if (!r->activeSelf()) world().setActive(*r, true);
  const Vec2 at = pointOf(*f);
  r->setPosition({at.x, at.y, 0});
  const bool breathes = pulseSeconds > 0 && !world().lessMotion();
  const double phase = breathes ? std::sin(2 * std::numbers::pi * world().time() / pulseSeconds) : -1.0;
  const float breathe = 1 + pulse * static_cast<float>(0.5 + 0.5 * phase);
  const Vec2 size = (halfSize(*f) + Vec2{margin, margin}) * (2 * breathe);
  // The ring and each ring inside it, a little smaller: a light and a dark line, seen on
  // every background.
  // Round things get a round ring, boxes (cards, buttons) a ring with rounded corners.
  const engine::Collider* c = f->collider();
  const bool round = c && c->shape == engine::Collider::Shape::Circle;
  float inset = 0;
  for (GameObject* part = r; part; part = part->children().empty() ? nullptr : part->children().front()) {
    if (engine::ShapeRenderer* s = part->shape()) {
      s->size = {size.x - inset, size.y - inset};
      s->corner = round ? std::min(s->size.x, s->size.y) / 2 : std::min(margin * 2, std::min(s->size.x, s->size.y) / 2);
    }
    inset += 0.24f;
  }
}

}  // namespace game

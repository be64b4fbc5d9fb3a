#include "mechanics/hint_hand.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/scene_data.h"
#include "engine/world.h"
#include "mechanics/catch_query.h"
#include "mechanics/tap_to_place.h"

namespace game {

namespace {

// Slow at both ends, as a hand moves.
float ease(float u) noexcept {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3 - 2 * u);
}

engine::Vec2 lerp(engine::Vec2 a, engine::Vec2 b, float u) noexcept { return a + (b - a) * u; }

// A quadratic curve from `from` to `to` whose middle bows out by `arc`: upwards for a
// move across the screen, to the side for one straight up or down.
engine::Vec2 curve(engine::Vec2 from, engine::Vec2 to, float arc, float u) noexcept {
  const engine::Vec2 d = to - from;
  const float len = std::hypot(d.x, d.y);
  engine::Vec2 normal{0, 0};
  if (len > 0) normal = d.x >= 0 ? engine::Vec2{-d.y / len, d.x / len} : engine::Vec2{d.y / len, -d.x / len};
  const engine::Vec2 control = lerp(from, to, 0.5f) + normal * arc;
  return lerp(lerp(from, control, u), lerp(control, to, u), u);
}

engine::Color faded(engine::Color c, float alpha) noexcept {
  c.a = static_cast<std::uint8_t>(std::lround(c.a * std::clamp(alpha, 0.0f, 1.0f)));
  return c;
}

}  // namespace

void HintHand::reflect(engine::Fields<HintHand>& f) {
  f.field("hand", &HintHand::hand)
      .field("ghost", &HintHand::ghost)
      .field("firstDelay", &HintHand::firstDelay)
      .field("idleSeconds", &HintHand::idleSeconds)
      .field("reachSeconds", &HintHand::reachSeconds)
      .field("pressSeconds", &HintHand::pressSeconds)
      .field("carrySeconds", &HintHand::carrySeconds)
      .field("liftSeconds", &HintHand::liftSeconds)
      .field("fadeSeconds", &HintHand::fadeSeconds)
      .field("arc", &HintHand::arc)
      .field("pressScale", &HintHand::pressScale)
      .field("approach", &HintHand::approach)
      .field("fingertip", &HintHand::fingertip);
}

void HintHand::onStart() {
  // Without its two pictures the hand has nothing to show with.
  auto* h = require(hand, "hand");
  auto* g = require(ghost, "ghost");
  if (!h || !g || !require(h->sprite(), "sprite renderer of the hand") ||
      !require(g->sprite(), "sprite renderer of the ghost"))
    return;
  handSize_ = h->sprite()->size;
  handColor_ = h->sprite()->color;
  ghostColor_ = g->sprite()->color;
  hide();
  const engine::SceneDef* scene = world().currentScene();
  const bool firstVisit = scene && visitedIn_.insert(scene->name).second;
  quietSince_ = world().time();
  wait_ = firstVisit ? firstDelay : idleSeconds;
  movableCount_ = movableCount(world());
  taps_ = findTapToPlace(world());
  startRoutine(guide());
}

void HintHand::onUpdate() {
  // A catch takes a picture out of the child's hand for good: fewer pictures can move.
  const std::size_t movable = movableCount(world());
  if (movable < movableCount_) {
    quietSince_ = world().time();
    wait_ = idleSeconds;  // a child who has caught one needs no hint at once
  }
  movableCount_ = movable;
  if (const TapToPlace* taps = tapToPlaceOn(world(), taps_); taps && taps->lifted()) tapSeen_ = true;
}

engine::Routine HintHand::guide() {
  // One wait a place and only plain values kept across the waits: clang 14 fails to
  // compile this routine otherwise.
  for (;;) {
    while (!due()) co_await engine::waitSeconds(std::max(0.0, quietSince_ + wait_ - world().time()));
    bool finished = false;
    const std::optional<Move> move = chooseMove(finished);
    if (finished) co_return;
    if (move) {
      begin(*move);
      for (double t = 0; t < length() && !touched() && !world().leaving() && stillPossible(*move);
           t += world().deltaTime()) {
        pose(*move, t);
        co_await engine::nextFrame();
      }
      hide();
    }
    quietSince_ = world().time();
    wait_ = idleSeconds;
  }
}

bool HintHand::due() const {
  // A finger down holds the hint back until it lifts (a wait of 0 s is the next frame);
  // a scene being left shows none at all.
  return world().time() + 1e-9 >= quietSince_ + wait_ && !touched() && !world().leaving();
}

std::optional<HintHand::Move> HintHand::chooseMove(bool& finished) {
  const LevelRules rules(world());
  finished = rules.finished();
  return finished ? std::nullopt : nextMove(rules);
}

void HintHand::begin(const Move& move) {
  showing_ = true;
  tapWay_ = tapSeen_;
  tapSeen_ = false;
  nlohmann::json fields{{"picture", world().find(move.picture)->name()},
                        {"target", world().find(move.target)->name()},
                        {"from", {move.from.x, move.from.y}},
                        {"to", {move.to.x, move.to.y}}};
  if (tapWay_) fields["way"] = "tap";
  world().emit("hint", std::move(fields));
}

std::optional<HintHand::Move> HintHand::nextMove(const LevelRules& rules) {
  const auto& movable = rules.movable();
  if (movable.empty()) return std::nullopt;
  // Start after the picture shown last, so that the hints take the pictures in turn.
  std::size_t first = 0;
  for (std::size_t i = 0; i < movable.size(); ++i)
    if (movable[i]->ref() == lastPicture_) first = i + 1;
  for (std::size_t k = 0; k < movable.size(); ++k) {
    engine::GameObject& picture = *movable[(first + k) % movable.size()];
    const auto targets = rules.targetsOf(picture);
    if (targets.empty()) continue;
    lastPicture_ = picture.ref();
    const engine::GameObject& target = *targets.front();
    return Move{picture.ref(), target.ref(), picture.position().xy(), target.position().xy()};
  }
  return std::nullopt;
}

bool HintHand::touched() const { return world().pointerHeld() || world().pressFrame() == world().frame(); }

bool HintHand::stillPossible(const Move& move) const {
  engine::GameObject* picture = world().find(move.picture);
  engine::GameObject* target = world().find(move.target);
  return picture && target && canBeMoved(*picture) && target->activeInHierarchy();
}

double HintHand::length() const noexcept {
  return static_cast<double>(reachSeconds) + pressSeconds + carrySeconds + liftSeconds + fadeSeconds;
}

void HintHand::pose(const Move& move, double t) {
  engine::GameObject* picture = world().find(move.picture);
  const engine::SpriteRenderer* shown = picture ? picture->sprite() : nullptr;
  const engine::Vec2 pictureSize = shown ? shown->size : engine::Vec2{1, 1};
  // Each phase's share of the way, 0 before it and 1 after it.
  auto phase = [&t](float start, float seconds) {
    return seconds > 0 ? std::clamp(static_cast<float>((t - start) / seconds), 0.0f, 1.0f) : (t >= start ? 1.0f : 0.0f);
  };
  const float reachEnd = reachSeconds;
  const float pressEnd = reachEnd + pressSeconds;
  const float carryEnd = pressEnd + carrySeconds;
  const float liftEnd = carryEnd + liftSeconds;
  const float reach = phase(0, reachSeconds);
  const float press = phase(reachEnd, pressSeconds);
  const float carry = ease(phase(pressEnd, carrySeconds));
  const float lift = phase(carryEnd, liftSeconds);
  const float fade = 1 - phase(liftEnd, fadeSeconds);

  const engine::Vec2 point =
      t < reachEnd ? lerp(move.from + approach, move.from, ease(reach)) : curve(move.from, move.to, arc, carry);
  const float ghostAlpha = t < reachEnd ? 0.0f : std::min(press, fade);
  if (tapWay_) {
    // A tap (down and up again) on the picture, the hand over to the target with the copy
    // left on the picture, a tap there, and the copy is there.
    const auto tap = [](float u) { return u < 0.5f ? 2 * u : 2 * (1 - u); };
    const float scale = 1 + (pressScale - 1) * (tap(press) + tap(lift));
    place(hand, point + fingertip, scale, std::min(reach, fade), handSize_, handColor_);
    place(ghost, lift < 0.5f ? move.from : move.to, 1, ghostAlpha, pictureSize, ghostColor_);
  } else {
    const float scale = 1 + (pressScale - 1) * (press - lift);
    place(hand, point + fingertip, scale, std::min(reach, fade), handSize_, handColor_);
    place(ghost, point, 1, ghostAlpha, pictureSize, ghostColor_);
  }
  if (engine::GameObject* g = world().find(ghost); g && g->sprite() && shown) g->sprite()->sprite = shown->sprite;
}

void HintHand::place(engine::ObjectRef which, engine::Vec2 at, float scale, float alpha, engine::Vec2 size,
                     engine::Color color) {
  engine::GameObject* o = world().find(which);
  if (!o || !o->sprite()) return;
  o->setPosition({at.x, at.y, 0});
  engine::SpriteRenderer& s = *o->sprite();
  s.size = size * scale;
  s.color = faded(color, alpha);
  s.enabled = alpha > 0;
}

void HintHand::hide() {
  showing_ = false;
  for (engine::ObjectRef r : {hand, ghost})
    if (engine::GameObject* o = world().find(r); o && o->sprite()) o->sprite()->enabled = false;
}

}  // namespace game

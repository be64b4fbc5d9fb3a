#include "monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "crash_context.h"
#include "platform/headless/simulator.h"
#include "pointer_model.h"

namespace soak {

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr double kFrame = 1.0 / 60.0;
constexpr std::size_t kMostObjects = 20000;   // more means objects pile up
constexpr std::size_t kMostRoutines = 20000;  // more means routines pile up
// At 60 frames a second this is about 6667 s of game time for one checkpoint.
constexpr long long kMostCheckpointFrames = 400000;

// Not derived from std::exception, so that run can tell a broken rule from an exception thrown by
// the code under test.
struct Failure {
  std::string what;
};

// splitmix64: the soak's own draws, apart from the game's random source.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed ^ 0x5DEECE66DULL) {}
  std::uint64_t next() noexcept {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // An integer in [lo, hi]; lo when the range is empty.
  int between(int lo, int hi) noexcept {
    // Returns without a draw, so a range of one value does not advance the sequence. An empty
    // list, asked for as between(0, -1), gives 0, which is not a valid index: callers test for
    // empty first.
    if (hi <= lo) return lo;
    // Both ends are included: between(0, 3) takes the draw modulo 4 and gives 0, 1, 2 or 3.
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  double uniform(double lo, double hi) noexcept {
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them into [0, 1). So
    // chance(0) is never true and chance(1) always is.
    return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53;
  }
  float uniformf(double lo, double hi) noexcept { return static_cast<float>(uniform(lo, hi)); }
  bool chance(double p) noexcept { return uniform(0, 1) < p; }

 private:
  std::uint64_t state_;
};

// The result is cut at 255 characters, so a long object or scene name shortens the message instead
// of overrunning the buffer.
std::string format(const char* fmt, ...) {
  char buf[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

bool finite(engine::Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

class Monkey {
 public:
  Monkey(const gameprobe::GameContent& content, const SoakConfig& config)
      : content_(content), config_(config), rng_(config.seed), levels_(gameprobe::levels(*content.catalogue)) {
    headless::SimOptions options;
    options.seed = config.seed;
    // The warnings are counted by clearRecords instead of printed.
    options.printWarnings = false;
    sim_ = std::make_unique<headless::Simulator>(*content.catalogue, content.registry, content.settings, options);
  }

  // Plays the events until all are done or one fails, and returns the result either way; an empty
  // failure means success. The count of events covers only those that finished with their checks
  // and any checkpoint.
  SoakResult run() {
    try {
      step(kFrame);
      expectScene("MainMenu", "the first frame");
      // The first scene event has served its purpose; left in the records, it could satisfy a
      // later check that it has nothing to do with.
      clearRecords();
      for (n_ = 0; n_ < config_.events; ++n_) {
        beginEvent(n_);
        what_.clear();
        oneEvent();
        checkAfterEvent();
        // With a checkpoint every 500 events, the first comes after event 499 and the next after
        // event 999. The interval must not be zero, since it is a divisor.
        if ((n_ + 1) % config_.checkpointEvery == 0) checkpoint();
        if (replaying()) std::cout << "    -> " << state() << '\n';
        ++result_.events;
      }
    } catch (const Failure& f) {
      fail(f.what);
    } catch (const std::exception& e) {
      fail(std::string("exception: ") + e.what());
    }
    // Stops the clock on success too, because the caller may go on to a long leak check that is
    // not an event.
    pauseWatchdog();
    return result_;
  }

 private:
  using Event = void (Monkey::*)();
  struct Kind {
    const char* name;
    int weight;
    Event run;
  };
  // How often each kind of event comes, out of the sum of the weights.
  static const std::vector<Kind>& kinds() {
    // The weights add up to 98, so about 27 events in 100 are drags and one in 98 is a restart.
    // The order counts as well: oneEvent walks the table from the top, so moving a row changes
    // what a seed plays.
    static const std::vector<Kind> table = {
        {"tap", 16, &Monkey::tap},
        {"drag", 26, &Monkey::drag},
        {"hold", 5, &Monkey::hold},
        {"fingers", 9, &Monkey::fingers},
        {"cancel", 6, &Monkey::cancelled},
        {"outside", 5, &Monkey::outside},
        {"focus", 4, &Monkey::focus},
        {"jump", 4, &Monkey::jump},
        {"odd-dt", 1, &Monkey::oddDt},
        {"idle", 14, &Monkey::idle},
        {"load", 6, &Monkey::load},
        {"bad-load", 1, &Monkey::badLoad},
        {"restart", 1, &Monkey::restart},
    };
    return table;
  }

  engine::World& world() { return sim_->world(); }
  // Only controls printing. Earlier events are still played in full, because the state at
  // replayFrom depends on them; a negative value turns it off.
  [[nodiscard]] bool replaying() const { return config_.replayFrom >= 0 && n_ >= config_.replayFrom; }

  // ---- the record of the current event
  void note(const std::string& detail) {
    // Details pile up behind the kind's name, and each call hands over the whole line. Most events
    // note their details before touching the world, so a crash halfway still shows them.
    what_ += what_.empty() ? detail : " " + detail;
    noteEvent(n_, what_);
  }

  // Always throws: the caller tests the condition first and calls this only when it is broken.
  [[noreturn]] void check(const std::string& what) { throw Failure{what}; }

  // The watchdog is stopped first so that it cannot end the process while the failure is being
  // recorded. Flushing puts the replay lines on stdout ahead of the context on stderr.
  void fail(const std::string& what) {
    pauseWatchdog();
    std::cout.flush();
    result_.failure = what;
    result_.failedAt = n_;
    printContext(("check failed: " + what).c_str());
  }

  std::string state() {
    engine::World& w = world();
    const engine::SceneDef* s = w.currentScene();
    GameObject* pressed = w.pressedObject();
    return format("scene %s, %zu objects, %zu routines, held %d, pressed %s, t %.3f", s ? s->name.c_str() : "-",
                  w.objects().size(), w.routineCount(), w.pointerHeld() ? 1 : 0,
                  pressed ? pressed->name().c_str() : "-", w.time());
  }

  // ---- the pointer, forwarded to the world and to the model of its rules
  void down(int finger, Vec2 at) {
    world().pointerDown(finger, at);
    model_.down(finger);
  }
  // The model hears nothing of moves, so the comparison in step expects that a move neither takes
  // nor frees the pointer.
  void move(int finger, Vec2 at) { world().pointerMove(finger, at); }
  void up(int finger, Vec2 at) {
    world().pointerUp(finger, at);
    model_.up(finger);
  }
  void cancel() {
    world().pointerCancel();
    model_.cancel();
  }

  // One frame, and the checks that hold after every frame.
  void step(double dt) {
    engine::World& w = world();
    const double before = w.time();
    w.step(dt);
    // The game's own finger carries a tapped picture: the model follows its press and release.
    constexpr int kCarry = engine::World::kGameFinger;
    const bool gameFingerChanged = (w.pointerFinger() == kCarry) != (model_.primary() == kCarry);
    model_.frame(gameFingerChanged ? std::optional<int>(kCarry) : std::nullopt);
    ++result_.frames;
    const double applied = dt >= 0 ? std::min(dt, engine::kMaxFrameTime) : 0.0;
    if (w.deltaTime() != applied || w.time() != before + applied)
      check(format("a frame of %g s ran as %g s (time %g -> %g)", dt, w.deltaTime(), before, w.time()));
    if (w.pointerHeld() != model_.held())
      check(format("the pointer is %s, but the first-finger rule says %s", w.pointerHeld() ? "held" : "free",
                   model_.held() ? "held" : "free"));
    if (!model_.held())
      if (GameObject* o = w.pressedObject())
        check("\"" + o->name() + "\" is still held after the pointer was released");
  }
  void frames(int k, double dt = kFrame) {
    for (int i = 0; i < k; ++i) step(dt);
  }

  // ---- where to touch
  Vec2 somewhere() { return {rng_.uniformf(-9.5, 9.5), rng_.uniformf(-5.5, 5.5)}; }

  Vec2 farOutside() {
    const float far = rng_.uniformf(10, 1e5);
    const float sign = rng_.chance(0.5) ? 1.0f : -1.0f;
    if (rng_.chance(0.5)) return {sign * far, rng_.uniformf(-5, 5)};
    // The distance is at least 10, so this is at least 6 up or down, beyond the 5.5 that somewhere
    // reaches.
    return {rng_.uniformf(-9, 9), sign * (far - 4.0f)};
  }

  // Keeps the order of the world's object list. The picks are indices into the result, so a seed
  // repeats only if that order does.
  std::vector<GameObject*> touchable(bool triggersOnly) {
    std::vector<GameObject*> out;
    for (GameObject* o : world().objects()) {
      const engine::Collider* c = o->collider();
      if (c && c->enabled && o->activeInHierarchy() && (!triggersOnly || c->trigger)) out.push_back(o);
    }
    return out;
  }

  Vec2 pointOn(GameObject& o) {
    const engine::Collider& c = *o.collider();
    const engine::Vec3 p = o.position();
    // For a circle, 0.7 of the radius on both axes puts the farthest corner at about 0.99 of the
    // radius, still inside. For a box, 0.4 of the size stays short of the edge at 0.5.
    const float hx = c.shape == engine::Collider::Shape::Circle ? c.radius * 0.7f : c.size.x * 0.4f;
    const float hy = c.shape == engine::Collider::Shape::Circle ? c.radius * 0.7f : c.size.y * 0.4f;
    // Braces evaluate from left to right, so x is drawn before y. A plain function call would
    // leave that order to the compiler, and seeds would play differently between builds.
    return {p.x + c.offset.x + rng_.uniformf(-hx, hx), p.y + c.offset.y + rng_.uniformf(-hy, hy)};
  }

  // Mostly on something that takes a touch: that is where the game reacts.
  Vec2 onSomething() {
    auto all = touchable(false);
    if (all.empty() || rng_.chance(0.2)) return somewhere();
    return pointOn(*all[static_cast<std::size_t>(rng_.between(0, static_cast<int>(all.size()) - 1))]);
  }

  // Mostly onto a trigger (a basket, a box, an animal), else anywhere.
  Vec2 dragTarget() {
    auto triggers = touchable(true);
    if (!triggers.empty() && rng_.chance(0.6))
      return pointOn(*triggers[static_cast<std::size_t>(rng_.between(0, static_cast<int>(triggers.size()) - 1))]);
    return rng_.chance(0.1) ? farOutside() : somewhere();
  }

  static Vec2 lerp(Vec2 a, Vec2 b, float k) { return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k}; }

  // ---- the events
  void oneEvent() {
    int total = 0;
    for (const Kind& k : kinds()) total += k.weight;
    // A draw of 45 passes tap (45 - 16 = 29) and drag (29 - 26 = 3) and lands in hold, since 3 is
    // below its weight of 5.
    int r = rng_.between(0, total - 1);
    for (const Kind& k : kinds()) {
      if (r < k.weight) {
        note(k.name);
        // Printed and flushed before the event runs, so a replay that crashes still shows which
        // event it was in. The details drawn meanwhile follow after the run.
        if (replaying()) std::cout << "#" << n_ << ' ' << what_ << std::flush;
        (this->*k.run)();
        if (replaying()) std::cout << (what_.size() > std::strlen(k.name) ? what_.substr(std::strlen(k.name)) : "") << '\n';
        return;
      }
      r -= k.weight;
    }
  }

  // Four fingers, 0 to 3; the isDown array in fingers is sized for this range.
  int finger() { return rng_.between(0, 3); }

  void tap() {
    const int f = finger();
    const Vec2 p = onSomething();
    note(format("f%d (%.2f,%.2f)", f, p.x, p.y));
    down(f, p);
    step(kFrame);
    up(f, p);
    step(kFrame);
  }

  void drag() {
    const int f = finger();
    const Vec2 from = onSomething();
    const Vec2 to = dragTarget();
    const int steps = rng_.between(1, 12);
    const bool releaseOutside = rng_.chance(0.15);
    note(format("f%d (%.2f,%.2f)->(%.2f,%.2f) %d steps%s", f, from.x, from.y, to.x, to.y, steps,
                releaseOutside ? ", released outside" : ""));
    down(f, from);
    step(kFrame);
    // Starts at 1 and ends at steps, so the last move reaches the target: 4 steps go to 0.25, 0.5,
    // 0.75 and 1 of the way.
    for (int i = 1; i <= steps; ++i) {
      move(f, lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
      step(kFrame);
    }
    up(f, releaseOutside ? farOutside() : to);
    step(kFrame);
  }

  void hold() {
    const int f = finger();
    const Vec2 p = onSomething();
    const int k = rng_.between(3, 30);
    const double dt = rng_.chance(0.5) ? kFrame : 0.1;
    note(format("f%d (%.2f,%.2f) %d frames of %.3f s", f, p.x, p.y, k, dt));
    down(f, p);
    for (int i = 0; i < k; ++i) {
      if (rng_.chance(0.2)) move(f, {p.x + rng_.uniformf(-0.3, 0.3), p.y + rng_.uniformf(-0.3, 0.3)});
      step(dt);
    }
    up(f, p);
    step(kFrame);
  }

  // Several fingers at once: downs, moves and ups in any order, some for fingers that
  // are not down; at the end every finger lifts.
  void fingers() {
    // Remembers which fingers still need lifting at the end. A repeated down leaves one flag set,
    // so that finger is lifted once.
    bool isDown[4] = {false, false, false, false};
    const int k = rng_.between(2, 10);
    note(format("%d frames", k));
    for (int i = 0; i < k; ++i) {
      const int actions = rng_.between(1, 3);
      for (int a = 0; a < actions; ++a) {
        const int f = finger();
        const int what = rng_.between(0, 9);
        if (what < 4) {
          down(f, onSomething());  // also a second down of a finger already down
          isDown[f] = true;
        } else if (what < 7) {
          move(f, somewhere());
        } else {
          up(f, rng_.chance(0.2) ? farOutside() : somewhere());  // also an up of a finger not down
          isDown[f] = false;
        }
        // One letter per value of the draw, in step with the branches above: 0 to 3 is a down, 4
        // to 6 a move, 7 to 9 an up. Changing a limit means changing the string.
        note(format("%c%d", "ddddmmmuuu"[what], f));
      }
      step(kFrame);
    }
    for (int f = 0; f < 4; ++f)
      if (isDown[f]) up(f, somewhere());
    step(kFrame);
  }

  // A touch the system cancels (a call comes in, a gesture takes over); a stray release
  // may follow.
  void cancelled() {
    const int f = finger();
    const Vec2 p = onSomething();
    const int moves = rng_.between(0, 5);
    note(format("f%d (%.2f,%.2f) %d moves", f, p.x, p.y, moves));
    down(f, p);
    step(kFrame);
    for (int i = 0; i < moves; ++i) {
      move(f, somewhere());
      step(kFrame);
    }
    cancel();
    step(kFrame);
    // The finger was already cancelled, so this release must leave the pointer as it was; step
    // checks that against the model.
    if (rng_.chance(0.5)) {
      up(f, p);
      step(kFrame);
    }
  }

  // Dragged out of the window and released there.
  void outside() {
    const int f = finger();
    const Vec2 p = onSomething();
    const Vec2 far = farOutside();
    const int steps = rng_.between(1, 4);
    note(format("f%d (%.2f,%.2f)->(%.0f,%.0f)", f, p.x, p.y, far.x, far.y));
    down(f, p);
    step(kFrame);
    for (int i = 1; i <= steps; ++i) {
      move(f, lerp(p, far, static_cast<float>(i) / static_cast<float>(steps)));
      step(kFrame);
    }
    up(f, far);
    step(kFrame);
  }

  // The window loses focus (maybe during a drag): the touch is cancelled and frames run
  // with no time passing until it comes back.
  void focus() {
    const bool during = rng_.chance(0.5);
    const int f = finger();
    const int hidden = rng_.between(1, 5);
    note(format("%s, %d hidden frames", during ? "during a drag" : "idle", hidden));
    if (during) {
      const Vec2 p = onSomething();
      down(f, p);
      step(kFrame);
      move(f, somewhere());
      step(kFrame);
    }
    cancel();
    // Frames of zero length: step still compares the pointer and also checks that game time stands
    // still.
    frames(hidden, 0.0);
    if (during) up(f, somewhere());  // the lost release arrives late
    step(kFrame);
  }

  // A frame after a long stall: the world clamps it.
  void jump() {
    const double dt = rng_.uniform(0.1, 5.0);
    note(format("%.3f s", dt));
    step(dt);
  }

  // Frame times a broken clock could give.
  void oddDt() {
    constexpr double kOdd[] = {0.0, -1.0, -1e-9, 1e300, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    // The bounds match the six entries above; a new entry needs a larger upper bound to be picked.
    const double dt = kOdd[rng_.between(0, 5)];
    note(format("%g s", dt));
    step(dt);
  }

  void idle() {
    const bool slow = rng_.chance(0.2);
    const int k = slow ? rng_.between(1, 40) : rng_.between(1, 15);
    note(format("%d frames of %.3f s", k, slow ? 0.1 : kFrame));
    frames(k, slow ? 0.1 : kFrame);
  }

  // A scene event naming `name` since the records were last cleared.
  [[nodiscard]] bool sawScene(const std::string& name) const {
    for (const auto& e : sim_->events().events)
      if (e.type == "scene" && e.fields.value("name", std::string()) == name) return true;
    return false;
  }
  [[nodiscard]] bool sawAnyScene() const {
    for (const auto& e : sim_->events().events)
      if (e.type == "scene") return true;
    return false;
  }
  // Asks for both the event and the current scene. The scene alone would not prove a load, since
  // the same scene may have been current before.
  void expectScene(const std::string& name, const std::string& after) {
    if (!sawScene(name)) check("no scene event for \"" + name + "\" after " + after);
    const engine::SceneDef* s = world().currentScene();
    if (!s || s->name != name) check("the scene is not \"" + name + "\" after " + after);
  }

  // A scene of the list, by name or by build index; sometimes a second request in the
  // same frame, which must lose to the first.
  void load() {
    const auto& scenes = content_.catalogue->scenes();
    const auto& target = scenes[static_cast<std::size_t>(rng_.between(0, static_cast<int>(scenes.size()) - 1))];
    const bool byIndex = rng_.chance(0.5);
    const bool second = rng_.chance(0.1);
    note(format("%s %s%s", byIndex ? "index" : "name",
                byIndex ? std::to_string(target.index).c_str() : target.name.c_str(), second ? " + a second" : ""));
    // Read before the monkey's own request. If the game has already asked for a scene, that
    // request wins, and the target cannot be expected after the step.
    const bool pending = world().loadPending();
    if (byIndex)
      world().loadScene(target.index);
    else
      world().loadScene(target.name);
    if (second) world().loadScene(scenes[static_cast<std::size_t>(rng_.between(0, static_cast<int>(scenes.size()) - 1))].name);
    // Cleared just before the frame that carries out the load, so a scene event found afterwards
    // comes from that frame.
    clearRecords();
    step(kFrame);
    if (!pending) expectScene(target.name, "loading it by " + std::string(byIndex ? "index" : "name"));
    frames(rng_.between(0, 3));
  }

  // A scene that is not in the list: nothing happens but a warning.
  void badLoad() {
    const bool pending = world().loadPending();
    const engine::SceneDef* before = world().currentScene();
    const int count = content_.catalogue->count();
    const int indices[] = {count, count + 7, 999, 100000, -3};
    // Picks 0 to 4 choose an index from the array, and 5 chooses the unknown name.
    const int pick = rng_.between(0, 5);
    if (pick == 5) {
      note("name NoSuchScene");
      world().loadScene("NoSuchScene");
    } else {
      note(format("index %d", indices[pick]));
      world().loadScene(indices[pick]);
    }
    clearRecords();
    step(kFrame);
    // The current scene alone would miss a reload of the same scene; the event gives that away. A
    // request that was already pending may change the scene rightly, so the check is skipped then.
    if (!pending && (sawAnyScene() || world().currentScene() != before))
      check("loading a scene that is not in the list changed the scene");
  }

  void restart() {
    note("");
    sim_->restart();
    // The model must forget its fingers along with the world, or the next step would compare the
    // new world with touches from before the restart.
    model_.reset();
    clearRecords();
    step(kFrame);
    expectScene("MainMenu", "a restart");
  }

  // ---- after every event
  void clearRecords() {
    // Added up before the list is emptied, as this is the only place that counts warnings.
    // Clearing also keeps the records from growing through a long run.
    result_.warnings += static_cast<long long>(sim_->diagnostics().warnings.size());
    sim_->diagnostics().warnings.clear();
    sim_->events().events.clear();
    sim_->audio().played.clear();
  }

  void checkAfterEvent() {
    engine::World& w = world();
    const auto objects = w.objects();
    result_.mostObjects = std::max(result_.mostObjects, objects.size());
    for (GameObject* o : objects)
      if (!finite(o->position())) check("\"" + o->name() + "\" is at a position that is not finite");
    if (objects.size() > kMostObjects) check(format("%zu objects: objects pile up", objects.size()));
    if (w.routineCount() > kMostRoutines) check(format("%zu routines: routines pile up", w.routineCount()));
    if (!w.currentScene()) check("no scene is loaded");
    clearRecords();
  }

  // Lets a scene change the game asked for happen first: the first request of a frame
  // wins, and the checkpoint's own load must not be the one that loses.
  void settle() {
    // Gives up after 10 frames, so a game that asks for a new scene on every frame cannot keep the
    // soak here.
    for (int i = 0; i < 10 && world().loadPending(); ++i) step(kFrame);
  }

  // ---- every so many events: the main menu still works, and a level can be completed
  void checkpoint() {
    pauseWatchdog();
    beginEvent(n_);
    note("checkpoint");
    ++result_.checkpoints;
    const long long firstFrame = world().frame();
    cancel();
    step(kFrame);

    const engine::SceneDef* now = world().currentScene();
    const engine::SceneDef* level = nullptr;
    if (now && gameprobe::isLevel(*now)) level = now;
    else if (!levels_.empty()) level = levels_[static_cast<std::size_t>(levelCursor_++) % levels_.size()];

    settle();
    clearRecords();
    sim_->loadNow("MainMenu");
    step(kFrame);
    expectScene("MainMenu", "a return to the main menu");
    if (!level) return;

    note("level " + level->name);
    settle();
    clearRecords();
    sim_->loadNow(level->name);
    step(kFrame);
    expectScene(level->name, "loading it afresh");
    if (gameprobe::movablePictures(world()).empty()) {
      result_.levelsSkipped.insert(level->name);
      return;
    }
    clearRecords();
    // The monkey may have switched one-switch scanning on in the information screen's
    // settings; then the whole screen is the switch and takes every touch, so a level is
    // solved by dragging only with scanning off.
    sim_->prefs().set("Scanning", "off");
    sim_->setDt(kFrame);
    const int catches = sim_->solve();
    sim_->waitSeconds(6);
    if (!sawAnyScene())
      check(format("level \"%s\" was not completed by solve (%d catches, no scene change within 6 s)",
                   level->name.c_str(), catches));
    if (world().pointerHeld()) check("the pointer is still held after solve");
    if (world().frame() - firstFrame > kMostCheckpointFrames) check("the checkpoint ran too many frames");
    ++result_.levelsSolved;
    clearRecords();
  }

  // Only a reference, and levels_ holds pointers to scene definitions, so the content must outlive
  // the Monkey.
  const gameprobe::GameContent& content_;
  SoakConfig config_;
  Rng rng_;
  std::vector<const engine::SceneDef*> levels_;
  std::unique_ptr<headless::Simulator> sim_;
  PointerModel model_;
  SoakResult result_;
  std::string what_;
  long long n_ = 0;
  int levelCursor_ = 0;
};

}  // namespace

// Failures during the run come back in the result. An exception while the Monkey and its simulator
// are being built is outside run's handlers and reaches the caller.
SoakResult runSoak(const gameprobe::GameContent& content, const SoakConfig& config) {
  Monkey monkey(content, config);
  return monkey.run();
}

}  // namespace soak

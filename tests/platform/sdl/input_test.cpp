// Mouse and touch become one primary pointer: touch-made mouse events are dropped,
// positions map through the window's pixel scale and the camera to world points, and
// the break card takes the taps while it covers the screen.
#include "platform/sdl/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/pointer_router.h"

namespace {

using desktop::PointerInput;
using K = PointerInput::Kind;

// The defaults describe a real left button. Passing SDL_TOUCH_MOUSEID as `which` gives the mouse
// event that SDL makes out of a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The event's own button state stays zero, so a drag can be told from a hover only by the `held`
// flag that the caller passes along.
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's window
// units.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A 1170 × 540 window drawn at twice the pixels.
const desktop::WindowGeometry kRetina{1170, 540, 2340, 1080};

TEST(Input, TouchMadeMouseEventsOtherButtonsAndHoverAreDropped) {
  // The finger numbers and the held flag live with the caller and carry over from one
  // translatePointer call to the next, so the order of the events below matters.
  desktop::FingerIds fingers;
  bool held = false;
  struct Case {
    const char* name;
    SDL_Event event;
  };
  // The hover comes last on purpose: had the touch-made press or the right button set `held`, the
  // hover would be let through as a drag.
  const Case dropped[] = {
      {"touch-made press", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
      {"touch-made release", mouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
      {"right button", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)},
      {"hover with no button held", mouseMotion(20, 20)},
  };
  for (const Case& c : dropped) EXPECT_FALSE(desktop::translatePointer(c.event, kRetina, fingers, held)) << c.name;
  EXPECT_FALSE(held);
  // A real press, then a move while held: kept, and touch-made moves still dropped.
  ASSERT_TRUE(desktop::translatePointer(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), kRetina, fingers, held));
  EXPECT_TRUE(held);
  // The button is held at this point, so only the event's touch mark can be the reason for
  // dropping it.
  EXPECT_FALSE(desktop::translatePointer(mouseMotion(30, 30, SDL_TOUCH_MOUSEID), kRetina, fingers, held));
  auto move = desktop::translatePointer(mouseMotion(30, 40), kRetina, fingers, held);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->kind, K::Move);
  EXPECT_EQ(move->finger, 0);
  EXPECT_FLOAT_EQ(move->pixel.x, 60);  // window units × 2
  EXPECT_FLOAT_EQ(move->pixel.y, 80);
  ASSERT_TRUE(desktop::translatePointer(mouseButton(SDL_MOUSEBUTTONUP, 30, 40), kRetina, fingers, held));
  EXPECT_FALSE(held);
}

TEST(Input, FingersKeepTheirOwnIdsAndFractionsOfTheWindow) {
  desktop::FingerIds fingers;
  bool held = false;
  // SDL's finger ids can be large, so each is swapped for a small number. The second finger lands
  // while the first is still down, and the first must keep its number until it is lifted.
  auto first = desktop::translatePointer(finger(SDL_FINGERDOWN, 987654321, 0.5f, 0.25f), kRetina, fingers, held);
  auto second = desktop::translatePointer(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f), kRetina, fingers, held);
  auto firstMoves = desktop::translatePointer(finger(SDL_FINGERMOTION, 987654321, 0.6f, 0.25f), kRetina, fingers, held);
  auto firstUp = desktop::translatePointer(finger(SDL_FINGERUP, 987654321, 0.6f, 0.25f), kRetina, fingers, held);
  ASSERT_TRUE(first && second && firstMoves && firstUp);
  EXPECT_EQ(first->kind, K::Down);
  EXPECT_GE(first->finger, 1);  // never the mouse's 0
  EXPECT_NE(second->finger, first->finger);
  EXPECT_EQ(firstMoves->finger, first->finger);
  EXPECT_EQ(firstUp->kind, K::Up);
  EXPECT_EQ(firstUp->finger, first->finger);
  EXPECT_FLOAT_EQ(first->pixel.x, 1170);  // half of the 2340 drawable pixels
  // 0.25 of the 1080 drawable rows; using the window's 540 would give 135.
  EXPECT_FLOAT_EQ(first->pixel.y, 270);
  EXPECT_FALSE(held) << "touches never count as the mouse";
}

// Writes each call into a list owned by the test. FakeCover can write into the same list, so one
// comparison checks what was called, on which side and in what order. The list must outlive both.
class RecordingSink final : public desktop::PointerSink {
 public:
  explicit RecordingSink(std::vector<std::string>& calls) : calls_(calls) {}
  void down(int f, engine::Vec2 at) override { note("down", f, at); }
  void move(int f, engine::Vec2 at) override { note("move", f, at); }
  void up(int f, engine::Vec2 at) override { note("up", f, at); }
  void cancel() override { calls_.push_back("cancel"); }
  engine::Vec2 last;

 private:
  void note(const char* what, int f, engine::Vec2 at) {
    last = at;
    calls_.push_back(std::string(what) + " " + std::to_string(f));
  }
  std::vector<std::string>& calls_;
};

// The test opens and closes this cover through `shown`. The tap position starts at -1, outside the
// 0 to 1 range of a fraction, so a tap that never came cannot pass for one.
class FakeCover final : public desktop::ScreenCover {
 public:
  explicit FakeCover(std::vector<std::string>& calls) : calls_(calls) {}
  [[nodiscard]] bool covering() const override { return shown; }
  void tap(float x, float y) override {
    tapX = x;
    tapY = y;
    calls_.push_back("tap");
  }
  bool shown = false;
  float tapX = -1, tapY = -1;

 private:
  std::vector<std::string>& calls_;
};

TEST(PointerRouter, MapsDrawablePixelsToWorldPointsAtEveryScreenShape) {
  std::vector<std::string> calls;
  RecordingSink sink(calls);
  desktop::PointerRouter router(sink);
  struct Case {
    const char* name;
    int w, h;
  };
  for (const Case& c : {Case{"4:3", 1024, 768}, Case{"16:9", 1920, 1080}, Case{"19.5:9", 2340, 1080}}) {
    // The router must learn the new size before the press; otherwise it would map the pixel with
    // the previous shape's camera.
    router.setDrawable(c.w, c.h);
    // A second camera of the same size turns the world point into a pixel, and the router has to
    // turn it back. The small tolerance covers float rounding in the round trip.
    const engine::Camera cam(c.w, c.h);
    for (engine::Vec2 world : {engine::Vec2{0, 0}, engine::Vec2{-8.9f, 5}, engine::Vec2{6.5f, -4.25f}}) {
      router.handle({K::Down, 0, cam.worldToPixel(world)});
      EXPECT_NEAR(sink.last.x, world.x, 1e-4f) << c.name;
      EXPECT_NEAR(sink.last.y, world.y, 1e-4f) << c.name;
    }
  }
}

TEST(PointerRouter, TheCoverTakesItsTapsAndTheGameLetsGoWhenItAppears) {
  std::vector<std::string> calls;
  RecordingSink sink(calls);
  FakeCover cover(calls);
  desktop::PointerRouter router(sink, &cover);
  router.setDrawable(2000, 1000);

  router.handle({K::Down, 0, {100, 100}});  // the child holds a picture
  router.frame();
  cover.shown = true;  // the break card opens
  // The router notices here that the cover has appeared and cancels the held press once, which
  // gives the "cancel" in the list.
  router.frame();
  router.handle({K::Move, 0, {120, 100}});
  router.handle({K::Up, 0, {120, 100}});  // that release belongs to nobody now
  router.handle({K::Down, 0, {1800, 100}});
  router.handle({K::Move, 0, {1810, 100}});
  router.handle({K::Down, 3, {10, 10}});  // a second finger on the card does nothing
  // The tap is reported on release, not on press, so the whole press on the card adds a single
  // "tap".
  router.handle({K::Up, 0, {1820, 150}});
  EXPECT_EQ(calls, (std::vector<std::string>{"down 0", "cancel", "tap"}));
  // The position is that of the release as a fraction of the drawable: 1820 / 2000 = 0.91 and 150
  // / 1000 = 0.15. The press at 1800 would have given 0.90.
  EXPECT_FLOAT_EQ(cover.tapX, 0.91f);
  EXPECT_FLOAT_EQ(cover.tapY, 0.15f);

  // A press that began on the card and ends after it closed does not reach the game.
  calls.clear();
  router.handle({K::Down, 0, {1800, 100}});
  cover.shown = false;
  router.frame();
  router.handle({K::Up, 0, {1800, 100}});
  // The refused press ended with its release, so a new one with the same finger number reaches the
  // game again.
  router.handle({K::Down, 0, {1000, 500}});
  EXPECT_EQ(calls, (std::vector<std::string>{"down 0"}));
}

}  // namespace

// The one primary pointer, from drawable pixels to the game: mouse and touch arrive
// here alike (SDL's part is in input.h), are mapped through the camera to world points,
// and go to the game, or to the break card while it covers the screen.
#pragma once

#include <map>
#include <optional>

#include "engine/camera.h"
#include "engine/math.h"

namespace desktop {

// One pointer event in drawable pixels. Finger 0 is the mouse, 1 and up touch fingers.
struct PointerInput {
  enum class Kind { Down, Move, Up, Cancel };
  Kind kind = Kind::Down;
  int finger = 0;
  engine::Vec2 pixel;
};

// Where the game's pointer events go (the world, in the game).
class PointerSink {
 public:
  virtual ~PointerSink() = default;
  virtual void down(int finger, engine::Vec2 world) = 0;
  virtual void move(int finger, engine::Vec2 world) = 0;
  virtual void up(int finger, engine::Vec2 world) = 0;
  // A lost release: releases without a click.
  virtual void cancel() = 0;
};

// Something drawn over the whole game that takes the taps while it is shown.
class ScreenCover {
 public:
  virtual ~ScreenCover() = default;
  [[nodiscard]] virtual bool covering() const = 0;
  // A tap (press and release) released at (x, y) in [0, 1] screen coordinates, y down.
  virtual void tap(float x, float y) = 0;
};

// Small stable ids for touch fingers, whose platform ids are large numbers.
class FingerIds {
 public:
  // The id of a finger that touched down or moves; a new finger gets the next free id.
  [[nodiscard]] int id(long long platformFinger);
  // Forgets a finger that lifted.
  void release(long long platformFinger) { ids_.erase(platformFinger); }

 private:
  std::map<long long, int> ids_;
  int next_ = 1;
};

class PointerRouter {
 public:
  PointerRouter(PointerSink& game, ScreenCover* cover = nullptr) : game_(game), cover_(cover) {}
  // The drawable's size, for the camera.
  void setDrawable(int width, int height) noexcept { camera_ = engine::Camera(width, height); }
  [[nodiscard]] const engine::Camera& camera() const noexcept { return camera_; }
  // Passes one event on.
  void handle(const PointerInput& input);
  // Once a frame: when the cover has just appeared, a press in the game is cancelled.
  void frame();

 private:
  PointerSink& game_;
  ScreenCover* cover_;
  engine::Camera camera_{1, 1};
  std::optional<int> coverPress_;  // the finger pressed on the cover
  bool wasCovering_ = false;
};

}  // namespace desktop

// The components an object can carry: at most one of each kind. Each knows its object.
#pragma once

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/math.h"

namespace engine {

class GameObject;

struct Component {
  GameObject* owner = nullptr;
  [[nodiscard]] GameObject& object() const noexcept { return *owner; }
};

// Shows a picture from the atlas, `size` world units across, drawn by `order` then
// scene order.
struct SpriteRenderer : Component {
  std::string sprite;  // the current picture's name; empty shows nothing
  Vec2 size{1, 1};
  Color color;
  int order = 0;
  bool enabled = true;
};

// A flat shape drawn by the platform: backgrounds, baskets, boxes, panels, buttons.
struct ShapeRenderer : Component {
  enum class Kind { Rect, RoundRect, Circle };
  Kind kind = Kind::Rect;
  Vec2 size{1, 1};
  float corner = 0.2f;  // corner radius of a RoundRect, world units
  Color color;
  Color outline{0, 0, 0, 0};
  float outlineWidth = 0;
  int order = 0;
  bool enabled = true;
};

// A box or circle in the x-y plane. Receives pointer presses; a trigger reports new
// overlaps with other colliders.
struct Collider : Component {
  enum class Shape { Box, Circle };
  Shape shape = Shape::Box;
  Vec2 size{1, 1};
  float radius = 0.5f;
  Vec2 offset;
  bool trigger = false;
  bool enabled = true;
};

// A body that falls with gravity × gravityScale onto a floor at groundY and bounces.
// launchSpeed is an upward kick given once when gravity first acts on it.
struct RigidBody : Component {
  float gravityScale = 0;
  Vec2 velocity;
  float groundY = -4.5f;
  float bounce = 0.45f;
  float launchSpeed = 0;
  bool launched = false;
};

// A sound clip that plays on demand, or as it becomes enabled when playOnEnable is set.
class AudioSource : public Component {
 public:
  std::string clip;
  bool playOnEnable = false;
  float volume = 1;

  // Starts the clip (silently while all audio is paused).
  void play();
  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  // Enabling a playOnEnable source on an active object plays it.
  void setEnabled(bool on);

 private:
  friend class World;
  bool enabled_ = true;
};

// Plays animation clips by name; the clips are data (keyframes of the picture's scale,
// rotation, colour and offset, never of the object's position).
class AnimationPlayer : public Component {
 public:
  std::vector<std::string> clips;  // the clips this player holds
  std::string defaultClip;
  bool playOnStart = false;  // plays the default clip when its scene starts

  // Plays a clip it holds; asking again for the clip that is playing changes nothing.
  bool play(const std::string& name);
  // Plays the default clip.
  bool playDefault();
  [[nodiscard]] const std::string& current() const noexcept { return current_; }
  [[nodiscard]] double time() const noexcept { return time_; }
  [[nodiscard]] bool playing() const noexcept { return playing_; }

 private:
  friend class World;
  std::string current_;
  double time_ = 0;
  bool playing_ = false;
};

}  // namespace engine

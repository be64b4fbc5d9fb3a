// The pointer rules the engine promises, kept apart from the engine so the soak can
// compare: the first finger down drives the pointer, other fingers are ignored until
// it lifts, a cancel releases. Events take effect in the next frame, in order. The game's
// own finger (a tapped picture carried to its place) presses and lets go before what the
// child did since the frame before, as the game asks for it inside that frame.
#pragma once

#include <optional>
#include <vector>

namespace soak {

class PointerModel {
 public:
  void down(int finger) { queue_.push_back({Kind::Down, finger}); }
  void up(int finger) { queue_.push_back({Kind::Up, finger}); }
  void cancel() { queue_.push_back({Kind::Cancel, -1}); }

  // Applies what was queued since the last frame; `gameFinger` is the finger the game
  // pressed or let go of first in it, if it did.
  void frame(std::optional<int> gameFinger = std::nullopt) {
    if (gameFinger) queue_.insert(queue_.begin(), {primary_ == *gameFinger ? Kind::Up : Kind::Down, *gameFinger});
    for (const auto& e : queue_) {
      switch (e.kind) {
        case Kind::Down:
          if (primary_ < 0) primary_ = e.finger;
          break;
        case Kind::Up:
          if (e.finger == primary_) primary_ = -1;
          break;
        case Kind::Cancel: primary_ = -1; break;
      }
    }
    queue_.clear();
  }
  // A new program: nothing held, nothing queued.
  void reset() {
    queue_.clear();
    primary_ = -1;
  }
  [[nodiscard]] bool held() const noexcept { return primary_ >= 0; }
  [[nodiscard]] int primary() const noexcept { return primary_; }

 private:
  enum class Kind { Down, Up, Cancel };
  struct Event {
    Kind kind;
    int finger;
  };
  std::vector<Event> queue_;
  int primary_ = -1;
};

}  // namespace soak

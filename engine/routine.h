// Routines: C++20 coroutines that carry every delay and glide of the game.
//
//   Routine levelMenu() { co_await waitSeconds(1); world().loadScene("Choose"); }
//   startRoutine(levelMenu());
//
// A routine starts at once: its body runs inside the callback that created it up to
// its first co_await. It belongs to the behaviour that started it and ends when that
// behaviour is destroyed, its object is deactivated, or the scene is replaced.
#pragma once

#include <utility>

#include "engine/coro.h"

namespace engine {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;

    Routine get_return_object() noexcept {
      return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
    }
    coro::suspend_never initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  // True when the body has run to its end (or there is no body).
  [[nodiscard]] bool done() const noexcept { return !handle_ || handle_.done(); }
  // Hands the coroutine over to the scheduler.
  [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) noexcept : handle_(h) {}
  void reset() noexcept {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_{};
};

// Awaitable that parks the routine until the scheduler resumes it.
struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = kind;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Resumes in the first frame whose game time is at or after now + seconds, after the
// every-frame callbacks.
[[nodiscard]] inline WaitAwaiter waitSeconds(double seconds) noexcept {
  return {WaitKind::Seconds, seconds};
}
// Resumes in the next frame, after the every-frame callbacks.
[[nodiscard]] inline WaitAwaiter nextFrame() noexcept { return {WaitKind::NextFrame, 0}; }
// Resumes at the end of the current frame, after drawing.
[[nodiscard]] inline WaitAwaiter waitEndOfFrame() noexcept { return {WaitKind::EndOfFrame, 0}; }

}  // namespace engine

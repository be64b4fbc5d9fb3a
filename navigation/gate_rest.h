// How long the grown-up gate rests after wrong tries. Each wrong try in a row rests
// longer (5 s, 15 s, 60 s, then 5 min for every further one), so a grown-up who mistypes
// once or twice waits a moment, while a child tapping on and on gets very few tries an
// hour. A right answer starts the count again, and so do ten minutes without a try.
// Times are game time: a rest goes on while the menu is left and entered again.
#pragma once

#include <array>
#include <limits>

namespace game {

class GateRest {
 public:
  // The rest after the n-th wrong try in a row (n = 1, 2, ...); the last one repeats.
  static constexpr std::array<double, 4> kRests{5.0, 15.0, 60.0, 300.0};
  // A try this long after the last one starts the count of wrong tries again.
  static constexpr double kForgetSeconds = 600.0;

  // The rest that follows the n-th wrong try in a row.
  [[nodiscard]] static double restAfter(int wrongInARow) noexcept;

  // A wrong try at game time `now`: the gate rests from now.
  void wrongTry(double now) noexcept;
  // The right answer at `now`: the count of wrong tries starts again.
  void rightAnswer(double now) noexcept;

  [[nodiscard]] bool resting(double now) const noexcept { return now < until_; }
  // The part of the current rest still to come: 1 as it starts, falling to 0 as it ends;
  // 0 when the gate does not rest.
  [[nodiscard]] double remaining(double now) const noexcept;
  [[nodiscard]] int wrongInARow() const noexcept { return wrongInARow_; }

 private:
  // Forgets the wrong tries when the last try is long enough ago.
  void forgetIfIdle(double now) noexcept;

  int wrongInARow_ = 0;
  double lastTry_ = -std::numeric_limits<double>::infinity();
  double from_ = -std::numeric_limits<double>::infinity();
  double until_ = -std::numeric_limits<double>::infinity();
};

}  // namespace game

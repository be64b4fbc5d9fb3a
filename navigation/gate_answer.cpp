#include "navigation/gate_answer.h"

#include "engine/world.h"

namespace game {

int drawGateAnswer(engine::World& world, int previous) {
  if (previous < 0 || previous >= kGateAnswers) return world.randomRange(0, kGateAnswers);
  // One draw among the other 999: the numbers above `previous` move down by one.
  const int drawn = world.randomRange(0, kGateAnswers - 1);
  return drawn < previous ? drawn : drawn + 1;
}

std::string gateAnswerDigits(int answer) {
  std::string digits(kGateAnswerDigits, '0');
  for (int i = kGateAnswerDigits - 1; i >= 0 && answer > 0; --i, answer /= 10)
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + answer % 10);
  return digits;
}

}  // namespace game

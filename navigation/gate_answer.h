// The answers of the grown-up gate: three digits drawn evenly from 000 to 999 with the
// game's seeded random source, never the one asked just before, so a random try passes
// about once in a thousand and no answer can be learned.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace game {

inline constexpr int kGateAnswerDigits = 3;
inline constexpr int kGateAnswers = 1000;  // 000 ... 999

// A new answer, 0 ... 999, other than `previous` (any value outside that range: none).
[[nodiscard]] int drawGateAnswer(engine::World& world, int previous);

// The answer as the digits to type, with its leading zeros: 7 -> "007".
[[nodiscard]] std::string gateAnswerDigits(int answer);

}  // namespace game

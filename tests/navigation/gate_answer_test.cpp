// The grown-up gate's answers: three digits drawn evenly from 000 to 999 with the game's
// seeded random source, never the same twice in a row.
#include "navigation/gate_answer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/world.h"
#include "nav_support.h"

namespace navtest {
namespace {

TEST(GateAnswer, WrittenWithItsLeadingZeros) {
  const std::pair<int, const char*> table[] = {{0, "000"}, {7, "007"}, {42, "042"}, {427, "427"}, {999, "999"}};
  for (const auto& [answer, digits] : table) EXPECT_EQ(game::gateAnswerDigits(answer), digits);
}

// Pearson's chi-square of counts against an even spread.
double chiSquare(const std::vector<long>& counts, long total) {
  const double expected = static_cast<double>(total) / static_cast<double>(counts.size());
  double sum = 0;
  for (long c : counts) sum += (static_cast<double>(c) - expected) * (static_cast<double>(c) - expected) / expected;
  return sum;
}

// Many draws with a fixed seed: every answer comes up, none twice in a row, each digit
// of each place and each answer as often as an even draw gives (chi-square far below
// the 0.1 % limits: 27.9 for 9 degrees of freedom, about 1143 for 999).
TEST(GateAnswer, DrawnEvenlyAndNeverTheLastOneAgain) {
  RealGame g("MainMenu", nullptr, 20270105);
  constexpr long kDraws = 300000;
  std::vector<long> answers(game::kGateAnswers, 0);
  std::array<std::vector<long>, game::kGateAnswerDigits> digits;
  for (auto& d : digits) d.assign(10, 0);
  int previous = -1;
  for (long i = 0; i < kDraws; ++i) {
    const int answer = game::drawGateAnswer(g.world(), previous);
    ASSERT_GE(answer, 0);
    ASSERT_LT(answer, game::kGateAnswers);
    ASSERT_NE(answer, previous) << "draw " << i;
    ++answers[static_cast<std::size_t>(answer)];
    const std::string written = game::gateAnswerDigits(answer);
    for (std::size_t at = 0; at < written.size(); ++at) ++digits[at][static_cast<std::size_t>(written[at] - '0')];
    previous = answer;
  }
  for (long c : answers) EXPECT_GT(c, 0);
  EXPECT_LT(chiSquare(answers, kDraws), 1143.0);
  for (std::size_t at = 0; at < digits.size(); ++at) EXPECT_LT(chiSquare(digits[at], kDraws), 27.9) << "place " << at;
}

}  // namespace
}  // namespace navtest

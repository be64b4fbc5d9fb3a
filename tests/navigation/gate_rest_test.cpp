// The grown-up gate's rests: longer after each wrong try in a row, the count started
// again by a right answer or by ten minutes without a try.
#include "navigation/gate_rest.h"

#include <gtest/gtest.h>

namespace navtest {
namespace {

TEST(GateRest, EachWrongTryInARowRestsAsTheTableSays) {
  struct Row {
    int wrongInARow;
    double rest;
  };
  const Row table[] = {{1, 5.0}, {2, 15.0}, {3, 60.0}, {4, 300.0}, {5, 300.0}, {40, 300.0}};
  game::GateRest rest;
  double now = 100.0;
  int tries = 0;
  for (const Row& row : table) {
    SCOPED_TRACE(row.wrongInARow);
    EXPECT_DOUBLE_EQ(game::GateRest::restAfter(row.wrongInARow), row.rest);
    // Tries made as soon as each rest ends, up to this row's.
    while (tries < row.wrongInARow) {
      rest.wrongTry(now);
      ++tries;
      if (tries < row.wrongInARow) now += game::GateRest::restAfter(tries);
    }
    EXPECT_EQ(rest.wrongInARow(), row.wrongInARow);
    EXPECT_TRUE(rest.resting(now));
    EXPECT_DOUBLE_EQ(rest.remaining(now), 1.0);
    EXPECT_NEAR(rest.remaining(now + row.rest / 4), 0.75, 1e-9);
    EXPECT_TRUE(rest.resting(now + row.rest - 1e-6));
    EXPECT_FALSE(rest.resting(now + row.rest));
    EXPECT_DOUBLE_EQ(rest.remaining(now + row.rest), 0.0);
    now += row.rest;
  }
  EXPECT_FALSE(game::GateRest{}.resting(0.0)) << "a new gate does not rest";
}

// What starts the count again, and what does not: (the event after two wrong tries, the
// time after the second try, the rest that a wrong try then gets).
TEST(GateRest, ARightAnswerOrTenMinutesWithoutATryStartTheCountAgain) {
  struct Case {
    const char* what;
    bool rightAnswer;
    double later;   // seconds after the second wrong try
    double rest;    // of the next wrong try
  };
  const Case cases[] = {
      {"the next wrong try at once after its rest", false, 15.0, 60.0},
      {"a wrong try 9 min 59 s later", false, 599.0, 60.0},
      {"a wrong try 10 min later", false, 600.0, 5.0},
      {"a right answer, then a wrong try", true, 20.0, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::GateRest rest;
    rest.wrongTry(0.0);
    rest.wrongTry(5.0);
    double now = 5.0 + c.later;
    if (c.rightAnswer) {
      rest.rightAnswer(now);
      EXPECT_EQ(rest.wrongInARow(), 0);
      now += 1.0;
    }
    rest.wrongTry(now);
    EXPECT_TRUE(rest.resting(now + c.rest - 1e-6));
    EXPECT_FALSE(rest.resting(now + c.rest));
  }
}

// A right answer long after the last wrong try counts as a try: ten minutes are counted
// from it, not from the wrong try.
TEST(GateRest, TenMinutesAreCountedFromTheLastTryOfAnyKind) {
  game::GateRest rest;
  rest.wrongTry(0.0);
  rest.wrongTry(5.0);
  rest.wrongTry(20.0);
  rest.wrongTry(80.0);  // the fourth in a row: five minutes
  rest.rightAnswer(500.0);
  rest.wrongTry(700.0);
  EXPECT_FALSE(rest.resting(705.0)) << "counted again from the right answer";
}

}  // namespace
}  // namespace navtest

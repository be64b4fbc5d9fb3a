// The phone rows of the report: the first frame's median against its budget, the drag's
// frame times as median and 99th percentile, the conditions named in the figure, and a
// measurement that failed or is missing said in every row.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "web_phone_rows.h"

namespace {

using benchreport::Row;
using nlohmann::json;

// Matches a part anywhere in the figure, since the network conditions can stand in the text as
// well. The first row that has it wins, and null means none.
const Row* find(const std::vector<Row>& rows, const std::string& part) {
  for (const auto& r : rows)
    if (r.figure.find(part) != std::string::npos) return &r;
  return nullptr;
}

TEST(WebPhoneRows, FirstFrameMedianAgainstItsBudgetAndTheDragsFrames) {
  json drag = json::array();
  // The first 98 frames are 2, 3 or 4 ms, with 32, 33 and 33 of them, then come 40 and 90. Sorted,
  // the 50th and 51st are both 3 and the 99th is 40.
  for (int i = 1; i <= 100; ++i) drag.push_back(i == 100 ? 90.0 : i == 99 ? 40.0 : 2.0 + i % 3);  // ms
  const auto rows = benchreport::webPhoneRows(
      {{"network", {{"down_bits_per_s", 1.6e6}, {"up_bits_per_s", 7.5e5}, {"round_trip_ms", 150}, {"cpu_slowdown", 4}}},
       {"first_frame_ms", {2600, 2400, 2300, 9000, 2450}},
       {"first_frame_bytes", 390000},
       {"program_arrived_ms", {1900, 1800, 2000}},
       {"drag_frames", drag},
       {"drag_game_frames", {1.0, 2.0, 9.0}}});
  ASSERT_EQ(rows.size(), 7u);
  const Row* first = find(rows, "first interactive frame");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->figure.find("1.6 Mbit/s down, 150 ms round trip, CPU 4x slower"), std::string::npos)
      << first->figure;
  // Sorted: 2300, 2400, 2450, 2600, 9000. The median is under the budget of 2.5 s, while the mean,
  // 3750, would be over it.
  EXPECT_EQ(first->value, 2450.0 * 1000) << "the median, not the slow outlier";
  EXPECT_FALSE(benchreport::overBudget(*first));
  EXPECT_EQ(first->note, "(5 cold starts)");
  const Row* arrived = find(rows, "the program's last byte");
  ASSERT_NE(arrived, nullptr);
  EXPECT_EQ(arrived->value, 1900.0 * 1000);
  const Row* bytes = find(rows, "bytes over the network");
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes->value, 390000.0);
  const Row* median = find(rows, "main-thread time per frame while dragging, median");
  const Row* p99 = find(rows, "main-thread time per frame while dragging, 99th");
  ASSERT_NE(median, nullptr);
  ASSERT_NE(p99, nullptr);
  EXPECT_EQ(median->value, 3000.0);
  EXPECT_EQ(p99->value, 40000.0) << "the 99th of 100 sorted: the worst frame alone does not set it";
  EXPECT_EQ(p99->note, "(100 frames)");
  const Row* game = find(rows, "the game's frame (its animation-frame callback) while dragging, 99th");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->value, 9000.0) << "of 3 frames, the 99th percentile is the slowest";

  // The median of these is 2600 ms, over the 2500 allowed. The other fields are absent, the
  // network too, and their rows must still be there with a reason.
  const auto slow = benchreport::webPhoneRows({{"first_frame_ms", {2600, 2700, 2501}}});
  ASSERT_NE(find(slow, "first interactive frame"), nullptr);
  EXPECT_TRUE(benchreport::overBudget(*find(slow, "first interactive frame")));
  EXPECT_EQ(find(slow, "dragging, median")->missing, "not measured");
}

TEST(WebPhoneRows, AMissingMeasurementSaysWhyInEveryRow) {
  // The second case also carries a first frame time, as a run that broke off halfway could. The
  // reason overrides it, so no half measurement reaches the report.
  const json cases[] = {json{{"missing", "not built"}},
                        json{{"missing", "the browser run failed (timeout)"}, {"first_frame_ms", {2000}}}};
  for (const auto& c : cases) {
    for (const auto& r : benchreport::webPhoneRows(c)) {
      EXPECT_FALSE(r.value.has_value()) << r.figure;
      EXPECT_EQ(r.missing, c["missing"].get<std::string>()) << r.figure;
    }
  }
  // Something that is no object has no reason to pass on, so the general one is used.
  for (const auto& r : benchreport::webPhoneRows(json::array())) EXPECT_EQ(r.missing, "not measured") << r.figure;
}

}  // namespace

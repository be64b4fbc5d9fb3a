// The drawing rows: medians of each mode's runs, the drag's share of the full redraw's
// CPU, the frame time in milliseconds turned into the table's microseconds, and a reason
// in every row when nothing was measured.
#include "drawing_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using benchreport::Row;
using nlohmann::json;

// Finds a row by the start of its figure. With none it records a failure and returns an empty
// static row, so the caller has a valid reference and the test goes on. A found row lives in the
// caller's vector, which must outlive the reference.
const Row& rowStarting(const std::vector<Row>& rows, const std::string& start) {
  for (const Row& r : rows)
    if (r.figure.rfind(start, 0) == 0) return r;
  static const Row none;
  ADD_FAILURE() << "no row " << start;
  return none;
}

TEST(DrawingRows, MediansOfEachModeAndTheShareOfTheFullRedraw) {
  // The two modes' runs are mixed and must be told apart before the medians. Parts has 9, 10 and
  // 11 % CPU, median 10; whole has only 90 and 110, so its median is their mean, 100. The share is
  // then 10 %, and the p99 frame times of 4, 5 and 6 ms give 5,000 µs.
  const json d = json::parse(R"({
    "drag": [
      {"mode": "parts", "cpu_percent": 9, "frame_p99_ms": 4, "frame_median_ms": 2, "frames_per_second": 60},
      {"mode": "whole", "cpu_percent": 90, "frame_p99_ms": 20, "frame_median_ms": 15},
      {"mode": "parts", "cpu_percent": 11, "frame_p99_ms": 6, "frame_median_ms": 2},
      {"mode": "whole", "cpu_percent": 110, "frame_p99_ms": 22, "frame_median_ms": 15},
      {"mode": "parts", "cpu_percent": 10, "frame_p99_ms": 5, "frame_median_ms": 2}],
    "menu": [{"mode": "parts", "cpu_seconds": 0.4}, {"mode": "whole", "cpu_seconds": 3.0}]})");
  const std::vector<Row> rows = benchreport::drawingRows(d);
  struct Case {
    const char* start;
    double value;
    bool over;
  };
  for (const Case& c :
       {Case{"desktop: a continuous drag", 10, false}, Case{"desktop: the same drag drawn whole", 100, false},
        Case{"desktop: the drag's CPU as a share", 10, false}, Case{"desktop: frame time while dragging", 5000, false},
        Case{"desktop: the main menu's first 5 s", 400000, false}}) {
    const Row& r = rowStarting(rows, c.start);
    ASSERT_TRUE(r.value) << c.start << ": " << r.missing;
    EXPECT_DOUBLE_EQ(*r.value, c.value) << c.start;
    EXPECT_EQ(benchreport::overBudget(r), c.over) << c.start;
  }
  // 0.4 s against 3.0 s is 13.3 %, rounded in the note.
  EXPECT_NE(rowStarting(rows, "desktop: the main menu's").note.find("13 % of it"), std::string::npos)
      << rowStarting(rows, "desktop: the main menu's").note;
}

TEST(DrawingRows, OverBudgetAndNotMeasured) {
  // The 40 % of parts is half of the 80 % of whole. The menu has no whole run to compare with, and
  // its row must still be judged.
  const json slow = json::parse(R"({"drag": [{"mode": "parts", "cpu_percent": 40, "frame_p99_ms": 30},
                                             {"mode": "whole", "cpu_percent": 80}],
                                    "menu": [{"mode": "parts", "cpu_seconds": 2.5}]})");
  const std::vector<Row> rows = benchreport::drawingRows(slow);
  for (const char* start : {"desktop: a continuous drag", "desktop: the drag's CPU as a share",
                            "desktop: frame time while dragging", "desktop: the main menu's first 5 s"})
    EXPECT_TRUE(benchreport::overBudget(rowStarting(rows, start))) << start;

  // A reason, an object without fields, and something that is no object at all.
  for (const json& d : {json::parse(R"({"missing": "no xvfb-run"})"), json::parse("{}"), json::parse("[1]")}) {
    const std::vector<Row> none = benchreport::drawingRows(d);
    // An empty list would pass the loop below without a single check.
    ASSERT_FALSE(none.empty());
    for (const Row& r : none) {
      EXPECT_FALSE(r.value) << r.figure;
      EXPECT_FALSE(r.missing.empty()) << r.figure;
    }
  }
  EXPECT_EQ(benchreport::drawingRows(json::parse(R"({"missing": "no xvfb-run"})")).front().missing, "no xvfb-run");
}

}  // namespace

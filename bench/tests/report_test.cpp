// The report: every figure next to its budget, marked when over and only then; the right
// scene chosen for the heaviest frame and the slowest load; what could not be measured
// says why instead of a number.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "report_sources.h"
#include "report_table.h"

namespace {

using benchreport::Row;
using benchreport::Unit;
using nlohmann::json;

// Matches by prefix and returns the first hit, so a short start depends on row order: "desktop:
// start to the first drawn frame" also begins the row that ends in "over bare-start's", and the
// plain row has to come first. The pointer goes into `rows`, which must outlive it.
const Row* find(const std::vector<Row>& rows, const std::string& start) {
  for (const auto& r : rows)
    if (r.figure.rfind(start, 0) == 0) return &r;
  return nullptr;
}

TEST(ReportTable, MarksAFigureOverItsBudgetAndNothingElse) {
  struct Case {
    std::optional<double> value, budget;
    bool over;
  };
  // The comparison is strict: 50 against 50 is still within budget. A figure without a value or
  // without a budget is not over, however large the other number.
  const Case cases[] = {{51, 50, true}, {50, 50, false}, {49.9, 50, false}, {std::nullopt, 50, false}, {1e9, std::nullopt, false}};
  for (const auto& c : cases) {
    Row r;
    r.figure = "x";
    r.value = c.value;
    r.budget = c.budget;
    EXPECT_EQ(benchreport::overBudget(r), c.over) << c.value.value_or(-1) << " against " << c.budget.value_or(-1);
  }
  benchreport::Table t;
  t.title = "on a test machine";
  // The fourth initializer is the text printed in place of an absent value, as the "not built"
  // check below shows.
  t.rows = {{"fast enough", Unit::Micros, 20, "", 50, ""},
            {"too slow", Unit::Micros, 80, "", 50, ""},
            {"not there", Unit::Bytes, std::nullopt, "not built", 1024, ""}};
  const std::string text = benchreport::renderText(t);
  EXPECT_EQ(text.find("on a test machine"), 0u);
  // Cuts from the figure's name to the end of its line, so a mark on one row cannot satisfy a
  // check on another. On a last line without a newline the length becomes huge and substr stops at
  // the end of the text.
  const auto lineOf = [&](const std::string& figure) {
    const auto at = text.find(figure);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
  };
  EXPECT_EQ(lineOf("fast enough").find("OVER"), std::string::npos);
  EXPECT_NE(lineOf("too slow").find("OVER BUDGET"), std::string::npos);
  EXPECT_NE(lineOf("not there").find("not built"), std::string::npos);
  EXPECT_EQ(lineOf("not there").find("OVER"), std::string::npos);
  EXPECT_NE(benchreport::renderMarkdown(t).find("| too slow | 80.0 µs | <= 50.0 µs | **OVER BUDGET** |"), std::string::npos);
}

TEST(ReportTable, FormatsEachKindOfValue) {
  // Times keep three significant digits and move from µs to ms somewhere between 950 and 1250. KB
  // and MB are powers of 1024, a ratio has one decimal (4.26 gives 4.3), and counts and rates are
  // grouped in thousands, with the rate's fraction rounded away.
  const std::tuple<Unit, double, const char*> cases[] = {
      {Unit::Micros, 2.84, "2.84 µs"},        {Unit::Micros, 950, "950 µs"},     {Unit::Micros, 1250, "1.25 ms"},
      {Unit::Micros, 150000, "150 ms"},       {Unit::Bytes, 700 * 1024, "700 KB"}, {Unit::Bytes, 1.5 * 1024 * 1024, "1.50 MB"},
      {Unit::Percent, 0.35, "0.35 %"},        {Unit::Count, 26429, "26,429"},     {Unit::Count, 0, "0"},
      {Unit::Ratio, 4.26, "4.3"},             {Unit::PerSecond, 1234567.4, "1,234,567 frames/s"},
      {Unit::Times, 1.254, "1.25x"}};
  for (const auto& [unit, value, want] : cases) EXPECT_EQ(benchreport::formatValue(unit, value), want);
}

// Builds one entry as Google Benchmark's JSON has it. `fields` must be an object, since the name
// is added as one more key; nested pairs that start with a string become one.
json bench(std::string name, json fields) {
  fields["name"] = std::move(name);
  return fields;
}

TEST(ReportSources, PicksTheHeaviestLevelTheSlowestLoadAndTheGrowth) {
  // Each group holds decoys that a careless choice would pick. MainMenu (90) and the failed
  // winter_1 (99) have larger medians than toys_2 (4.5), but one has level 0 and the other an
  // error. The stddev entry (50) would be the smallest 10,000 median if aggregates counted as
  // runs.
  const json results = {{"benchmarks", json::array({
      bench("frame/MainMenu/iterations:1", {{"label", "MainMenu"}, {"level", 0}, {"median_us", 90.0}, {"p99_us", 99.0}, {"frames", 600}}),
      bench("frame/fruit_1/iterations:1", {{"label", "fruit_1"}, {"level", 1}, {"median_us", 3.0}, {"p99_us", 6.0}, {"frames", 600}}),
      bench("frame/toys_2/iterations:1", {{"label", "toys_2"}, {"level", 1}, {"median_us", 4.5}, {"p99_us", 9.5}, {"frames", 412}}),
      bench("frame/winter_1/iterations:1", {{"error_occurred", true}, {"error_message", "x"}, {"level", 1}, {"median_us", 99.0}}),
      bench("stress/2500/iterations:600/repeats:3", {{"run_type", "iteration"}, {"median_us", 260.0}}),
      bench("stress/2500/iterations:600/repeats:3", {{"run_type", "iteration"}, {"median_us", 250.0}}),
      bench("stress/2500/iterations:600/repeats:3", {{"run_type", "iteration"}, {"median_us", 300.0}}),
      bench("stress/2500/iterations:600/repeats:3_mean", {{"run_type", "aggregate"}, {"median_us", 270.0}}),
      bench("stress/10000/iterations:600/repeats:3", {{"run_type", "iteration"}, {"median_us", 1300.0}}),
      bench("stress/10000/iterations:600/repeats:3", {{"run_type", "iteration"}, {"median_us", 1100.0}}),
      bench("stress/10000/iterations:600/repeats:3", {{"run_type", "iteration"}, {"median_us", 1200.0}}),
      bench("stress/10000/iterations:600/repeats:3_stddev", {{"run_type", "aggregate"}, {"median_us", 50.0}}),
      bench("load/Choose/iterations:50", {{"label", "Choose"}, {"median_us", 9.0}}),
      bench("load/fruit_5/iterations:50", {{"label", "fruit_5"}, {"median_us", 25.0}}),
      bench("contentLoad/iterations:20", {{"median_us", 31000.0}}),
      bench("wholeGame/iterations:3", {{"frames_per_second", 400000.0}, {"levels", 20}, {"levels_completed", 18},
                                       {"label", "stuck: homes_2 homes_3"}}),
  })}};
  const auto rows = benchreport::benchmarkRows(results);
  // The label and the 412 frames must come from the winning entry itself; the other candidates
  // have 600 frames.
  const Row* frame = find(rows, "frame of the heaviest level scene (toys_2), median of 412 frames");
  ASSERT_NE(frame, nullptr) << "menus and failed runs are not candidates";
  // Comparing the optional with a number also fails when it is empty, so this checks that there is
  // a value at all.
  EXPECT_EQ(frame->value, 4.5);
  EXPECT_EQ(frame->budget, benchreport::budget::kLevelFrameMicros);
  const Row* p99 = find(rows, "frame of the heaviest level scene (toys_2), 99th percentile");
  ASSERT_NE(p99, nullptr);
  EXPECT_EQ(p99->value, 9.5);
  const Row* stress = find(rows, "stress: 10,000 moving pictures with colliders, frame median, the best of 3 runs");
  ASSERT_NE(stress, nullptr) << "the aggregates are not runs";
  // The smallest of 1300, 1100 and 1200: repeats are reduced to their best run, not to a mean or
  // median.
  EXPECT_EQ(stress->value, 1100.0);
  // This ties the test to the budget's size: raising the stress budget to 1100 µs or more makes
  // the check fail. The growth check below likewise needs a budget of at least 4.4.
  EXPECT_TRUE(benchreport::overBudget(*stress));
  const Row* growth = find(rows, "stress: cost of 10,000 over 2,500");
  ASSERT_NE(growth, nullptr);
  // Best run over best run: 1100 / 250 = 4.4. The 2,500 mean of 270 would give about 4.07.
  EXPECT_DOUBLE_EQ(*growth->value, 4.4);
  EXPECT_FALSE(benchreport::overBudget(*growth));
  // Both load entries are candidates, including Choose, which carries no level. contentLoad is not
  // one of the two, although its 31000 is far larger; it has its own row below.
  const Row* load = find(rows, "scene load, the slowest of 2 (fruit_5)");
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->value, 25.0);
  const Row* content = find(rows, "start-up: reading and checking every scene file");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->value, 31000.0);
  EXPECT_FALSE(content->budget) << "a share of the start, which has the budget";
  const Row* levels = find(rows, "whole game: levels completed");
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->value, 18);
  // The total comes from `levels` and the text in brackets from the benchmark's label, which names
  // the stuck levels.
  EXPECT_EQ(levels->note, "of 20 (stuck: homes_2 homes_3)");
}

TEST(ReportSources, SaysWhatIsMissingInsteadOfANumber) {
  const auto none = benchreport::benchmarkRows(json{{"missing", "not run"}});
  // Without this the loop below would pass on an empty list; the rows have to stay in the report
  // even when nothing was run.
  ASSERT_FALSE(none.empty());
  for (const auto& r : none) EXPECT_FALSE(r.value) << r.figure;
  // This entry has neither a run_type nor a repeats suffix, and must still count as a run.
  const auto partial = benchreport::benchmarkRows({{"benchmarks", json::array({bench("stress/10000/iterations:600", {{"median_us", 900.0}})})}});
  const Row* single = find(partial, "stress: 10,000 moving pictures with colliders, frame median");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->value, 900.0) << "one run is its own best";
  const Row* growth = find(partial, "stress: cost of 10,000 over 2,500");
  ASSERT_NE(growth, nullptr);
  EXPECT_FALSE(growth->value) << "no ratio without the smaller run";
  // The source was read here but lacks one entry, so the reason is this fixed text and not one
  // passed in under `missing`, as in the other cases.
  EXPECT_EQ(growth->missing, "not in the results");

  // A reason given for the whole source is repeated on each of its rows.
  for (const auto& r : benchreport::desktopRows({{"missing", "no display server (Xvfb)"}})) {
    EXPECT_FALSE(r.value) << r.figure;
    EXPECT_EQ(r.missing, "no display server (Xvfb)");
  }
  for (const auto& r : benchreport::webRows({{"missing", "not built"}})) EXPECT_EQ(r.missing, "not built") << r.figure;
}

TEST(ReportSources, TimesTheGameSimRunByItsLastFrame) {
  // The line that is not JSON has to be skipped without losing the events after it. The last
  // event's frame is the length of the run.
  const std::string lines =
      "{\"frame\":1,\"event\":\"scene\",\"name\":\"MainMenu\"}\n"
      "not an event\n"
      "{\"frame\":26000,\"event\":\"scene\",\"name\":\"Choose\"}\n"
      "{\"frame\":26429,\"event\":\"dump\",\"objects\":[]}\n";
  const Row sim = benchreport::gameSimRow(lines, 0.5, 0);
  ASSERT_TRUE(sim.value);
  // 26429 frames in 0.5 s make 52858 frames a second.
  EXPECT_DOUBLE_EQ(*sim.value, 52858);
  EXPECT_FALSE(benchreport::gameSimRow(lines, 0.5, 2).value) << "a failed run gives no figure";
  // Zero seconds would divide by zero, and no output leaves no last frame; both give an empty
  // value.
  EXPECT_FALSE(benchreport::gameSimRow(lines, 0.0, 0).value);
  EXPECT_FALSE(benchreport::gameSimRow("", 0.5, 0).value);
}

TEST(ReportSources, WorksOutTheDesktopAndWebFigures) {
  // Three starts, 2 ms from the launch to main; one that never drew is left out.
  const auto run = [](double window, double renderer, double drawn, double shown) {
    // The two clock readings are 2,000,000 ns apart, while the start_ms figures count from main.
    // Each figure measured from the launch is therefore 2 ms more than its start_ms entry.
    return json{{"launched_ns", 1000000000000.0},
                {"start_ms", {{"sdl_init", 10}, {"window", window}, {"renderer", renderer}, {"first_draw", drawn},
                              {"first_present", shown}}},
                {"main_realtime_ns", 1000002000000.0}};
  };
  const json starts = json::array({run(20, 100, 130, 150), run(20, 90, 100, 118), run(30, 140, 150, 170),
                                   json{{"launched_ns", 1.0}, {"start_ms", {{"sdl_init", 10}}}, {"main_realtime_ns", 2.0}}});
  // Launch and main coincide here, so bare-start's figure is exactly its 99 ms.
  const json bare = json::array({json{{"launched_ns", 5e9}, {"start_ms", {{"first_present", 99}}}, {"main_realtime_ns", 5e9}}});
  const auto desktop = benchreport::desktopRows({{"starts", starts},
                                                 {"bare_starts", bare},
                                                 {"rss_peak_kb", 40000},
                                                 {"rss_graphics_driver_kb", 20480},
                                                 {"idle_cpu_ticks", 5},
                                                 {"clock_ticks_per_second", 100},
                                                 {"idle_seconds", 10},
                                                 {"idle_frames", 3},
                                                 {"idle_wakeups", 25},
                                                 {"idle_off_seconds", 10},
                                                 {"idle_off_wakeups", 40}});
  const Row* start = find(desktop, "desktop: start to the first drawn frame");
  ASSERT_NE(start, nullptr);
  // The first_present times are 150, 118 and 170: the median 150 plus 2 ms gives 152 ms. The
  // fourth start has no first_present and is not in the count of 3.
  EXPECT_EQ(start->value, 152000) << "the median of the runs from the launch, in µs";
  EXPECT_EQ(start->note, "(3 runs)");
  {
    SCOPED_TRACE("the renderer the game reported goes with the start");
    json named = starts;
    // Only one of the runs names its renderer, and that is enough for the note. The change is made
    // on a copy, so `starts` stays unnamed for the checks below.
    named[1]["renderer"] = "software";
    const auto withName = benchreport::desktopRows({{"starts", named}, {"bare_starts", bare}});
    EXPECT_EQ(find(withName, "desktop: start to the first drawn frame")->note, "(3 runs, SDL renderer software)");
  }
  EXPECT_TRUE(benchreport::overBudget(*start));
  const Row* renderer = find(desktop, "desktop: start until the renderer exists");
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->value, 102000);
  const Row* driver = find(desktop, "desktop: of the start, the graphics driver's");
  ASSERT_NE(driver, nullptr);
  // Added up within each run first: 100, 88 and 130 ms, with a median of 100. These are
  // differences, so the 2 ms before main do not enter.
  EXPECT_EQ(driver->value, 100000) << "making the renderer (80, 70, 110) and the first present (20, 18, 20)";
  const Row* alone = find(desktop, "desktop: SDL and the graphics driver alone");
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->value, 99000);
  const Row* cpu = find(desktop, "desktop: idle 10 s at the main menu, CPU");
  ASSERT_NE(cpu, nullptr);
  // 5 ticks at 100 a second are 0.05 s of processor time, which is 0.5 % of 10 s.
  EXPECT_DOUBLE_EQ(*cpu->value, 0.5);
  const Row* frames = find(desktop, "desktop: idle 10 s at the main menu, frames drawn");
  ASSERT_NE(frames, nullptr);
  EXPECT_TRUE(benchreport::overBudget(*frames)) << "any frame drawn while idle is over";
  const Row* overBare = find(desktop, "desktop: start to the first drawn frame over bare-start's");
  ASSERT_NE(overBare, nullptr);
  EXPECT_DOUBLE_EQ(*overBare->value, 152.0 / 99) << "the game's median over bare-start's";
  EXPECT_TRUE(benchreport::overBudget(*overBare));
  {
    SCOPED_TRACE("the wakeups a second of each sound setting, against the same budget");
    const struct {
      const char* figure;
      double perSecond;
      bool over;
    } wakeups[] = {{"desktop: the still main menu, wakeups a second (every thread), sound on", 2.5, false},
                   {"desktop: the still main menu, wakeups a second (every thread), sound off", 4, true}};
    // Each setting is divided by its own duration: 25 / 10 s and 40 / 10 s. The shared budget must
    // lie from 2.5 up to, but not including, 4 for both checks to hold.
    for (const auto& w : wakeups) {
      const Row* r = find(desktop, w.figure);
      ASSERT_NE(r, nullptr) << w.figure;
      EXPECT_DOUBLE_EQ(*r->value, w.perSecond) << w.figure;
      EXPECT_EQ(benchreport::overBudget(*r), w.over) << w.figure;
    }
    const auto unmeasured = benchreport::desktopRows({{"starts", starts}});
    EXPECT_EQ(find(unmeasured, "desktop: the still main menu, wakeups a second (every thread), sound off")->missing,
              "not measured (the menu never went still)");
  }
  const Row* rss = find(desktop, "desktop: resident memory peak");
  ASSERT_NE(rss, nullptr);
  // The input is in KB and the row in bytes; the driver's 20480 KB show as 20.0 MB in the note.
  EXPECT_EQ(rss->value, 40000.0 * 1024);
  EXPECT_EQ(rss->note, "(20.0 MB of it the graphics driver's code)");

  // Only the browser is missing, so the sizes still get their values and the timing row alone
  // carries the reason. The compression's name becomes part of the download row's figure.
  const auto web = benchreport::webRows({{"compression", "brotli"},
                                         {"first_frame_bytes", 650000},
                                         {"wasm_bytes", 1500201},
                                         {"total_bytes", 1900000},
                                         {"browser_missing", "no browser driver"}});
  const Row* wasm = find(web, "web: WebAssembly, raw");
  ASSERT_NE(wasm, nullptr);
  EXPECT_TRUE(benchreport::overBudget(*wasm));
  const Row* first = find(web, "web: download before the first interactive frame (brotli)");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(benchreport::overBudget(*first));
  const Row* time = find(web, "web: navigation to the first interactive frame");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->missing, "no browser driver");
}

}  // namespace

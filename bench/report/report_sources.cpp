/*
 * Turns measured JSON into report rows, each holding either a value or the reason there is none.
 * The converters read fields through number and text, which answer an absent or wrongly typed
 * field with none or an empty string, and then build the row with valueRow or missingRow. Repeated
 * measurements are reduced by medianOf; for the desktop starts, ofRuns first collects one figure
 * from each run that has it. Milliseconds become microseconds and kilobytes become bytes here, so
 * that a value and its budget compare directly. Nothing is kept between calls.
 */
#include "report_sources.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace benchreport {

namespace {

// The value stays absent, so overBudget is false for such a row and its verdict is blank. The
// budget is still stored, so the table shows what the figure would have been held to.
Row missingRow(std::string figure, Unit unit, std::optional<double> budget, std::string why) {
  Row r;
  r.figure = std::move(figure);
  r.unit = unit;
  r.budget = budget;
  r.missing = std::move(why);
  return r;
}

// The note is printed right after the value, so it has to read as a continuation of it, such as
// "18" followed by "of 20".
Row valueRow(std::string figure, Unit unit, std::optional<double> budget, double value, std::string note = {}) {
  Row r;
  r.figure = std::move(figure);
  r.unit = unit;
  r.budget = budget;
  r.value = value;
  r.note = std::move(note);
  return r;
}

// None covers three cases alike: j is not an object, the key is absent, or its value is not a
// number. Callers can therefore pass any JSON, even the discarded result of a failed parse.
std::optional<double> number(const nlohmann::json& j, const char* key) {
  // The order of the tests matters: operator[] on a const object requires the key to exist, so
  // contains has to come first.
  if (!j.is_object() || !j.contains(key) || !j[key].is_number()) return std::nullopt;
  return j[key].get<double>();
}

// An absent field and an empty string look the same to callers. They rely on this for "missing",
// where an empty result means that the source was measured.
std::string text(const nlohmann::json& j, const char* key) {
  if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return {};
  return j[key].get<std::string>();
}

// The benchmarks that ran (skipped and failed ones are left out), by name.
std::vector<nlohmann::json> ran(const nlohmann::json& results) {
  std::vector<nlohmann::json> out;
  // Results without a benchmarks array give an empty list, which benchmarkRows reports as "not
  // run" instead of failing.
  if (!results.is_object() || !results.contains("benchmarks") || !results["benchmarks"].is_array()) return out;
  for (const auto& b : results["benchmarks"])
    if (b.is_object() && !b.value("error_occurred", false) && b.contains("name") && b["name"].is_string()) out.push_back(b);
  return out;
}

// With a start position of 0, rfind can match only at the beginning of s, so it does not search
// the rest of the string.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// A benchmark's scene: its label, else the part of its name after the slash.
std::string sceneOf(const nlohmann::json& b) {
  std::string label = text(b, "label");
  if (!label.empty()) return label;
  const std::string name = b["name"].get<std::string>();
  const auto slash = name.find('/');
  const auto rest = slash == std::string::npos ? name : name.substr(slash + 1);
  // Further parts of the name are cut too: "load/menu/iterations:50" gives "menu". Without a
  // second slash, find returns npos and substr keeps everything.
  return rest.substr(0, rest.find('/'));
}

}  // namespace

// Entries that are not numbers are skipped, so they don't shift the middle.
std::optional<double> medianOf(const nlohmann::json& values) {
  if (!values.is_array()) return std::nullopt;
  std::vector<double> v;
  for (const auto& x : values)
    if (x.is_number()) v.push_back(x.get<double>());
  if (v.empty()) return std::nullopt;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  // An odd count takes the middle value and an even one the mean of the two middle values: 1, 2, 3
  // gives 2, and 1, 2, 3, 4 gives v[1] and v[2], so 2.5. The empty case has to return earlier,
  // since n / 2 - 1 would wrap around at n = 0.
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The sections below scan the same filtered list and add their rows in the order the report shows
// them. A section that finds no match adds missing rows with the same unit and budget; only the
// 99th percentile row is left out altogether.
std::vector<Row> benchmarkRows(const nlohmann::json& results) {
  // The pointers taken below (heaviest, slowest, content, whole) point into this list, so it has
  // to stay unchanged until the function returns.
  const auto list = ran(results);
  std::vector<Row> rows;
  // Tells apart a session in which no benchmark gave a result from one in which only the wanted
  // benchmark is absent.
  const std::string notRun = list.empty() ? "not run" : "not in the results";

  // The heaviest level scene, by its median frame.
  const nlohmann::json* heaviest = nullptr;
  // The median is checked before it is dereferenced in the comparison, and a benchmark without one
  // is never chosen. On a tie the first one stays, because the comparison is strict.
  for (const auto& b : list)
    if (startsWith(b["name"].get<std::string>(), "frame/") && number(b, "level").value_or(0) == 1 && number(b, "median_us") &&
        (!heaviest || *number(b, "median_us") > *number(*heaviest, "median_us")))
      heaviest = &b;
  if (heaviest) {
    const std::string scene = sceneOf(*heaviest);
    // The cast to a whole number keeps std::to_string from printing decimals: 600.0 would
    // otherwise read "600.000000".
    const std::string frames = std::to_string(static_cast<long long>(number(*heaviest, "frames").value_or(0)));
    rows.push_back(valueRow("frame of the heaviest level scene (" + scene + "), median of " + frames + " frames",
                            Unit::Micros, budget::kLevelFrameMicros, *number(*heaviest, "median_us")));
    // The tail has no budget of its own; it is shown for information beside the median that is
    // judged.
    if (auto p99 = number(*heaviest, "p99_us"))
      rows.push_back(valueRow("frame of the heaviest level scene (" + scene + "), 99th percentile", Unit::Micros,
                              std::nullopt, *p99));
  } else {
    rows.push_back(missingRow("frame of the heaviest level scene, median", Unit::Micros, budget::kLevelFrameMicros, notRun));
  }

  // The stress scene, and how its cost grows from 2,500 to 10,000 colliders: of the runs
  // of each (repetitions, not their aggregates), the best median.
  const auto best = [&](const std::string& prefix, int& runs) {
    double lowest = -1;  // medians are positive; -1 stands for none
    runs = 0;
    for (const auto& b : list) {
      // Aggregates carry the same counters as the runs, so the standard deviation's small
      // median_us would win as the lowest. The slash that ends the prefix keeps a count such as
      // 100000 from matching 10000.
      if (!startsWith(b["name"].get<std::string>(), prefix) || text(b, "run_type") == "aggregate") continue;
      if (auto m = number(b, "median_us")) {
        ++runs;
        if (lowest < 0 || *m < lowest) lowest = *m;
      }
    }
    return lowest;
  };
  int bigRuns = 0, smallRuns = 0;
  const double bigMedian = best("stress/10000/", bigRuns);
  const double smallMedian = best("stress/2500/", smallRuns);
  // The number of runs is named only when there was a choice: five repetitions give ", the best of
  // 5 runs", a single one gives nothing.
  const std::string stressFigure = "stress: 10,000 moving pictures with colliders, frame median" +
                                   (bigRuns > 1 ? ", the best of " + std::to_string(bigRuns) + " runs" : std::string());
  rows.push_back(bigMedian > 0 ? valueRow(stressFigure, Unit::Micros, budget::kStressFrameMicros, bigMedian)
                               : missingRow(stressFigure, Unit::Micros, budget::kStressFrameMicros, notRun));
  const std::string growthFigure = "stress: cost of 10,000 over 2,500 colliders (4 linear, 16 square)";
  // Both medians have to be positive, which also rules out a division by zero. With 900 µs over
  // 200 µs the ratio is 4.5, within the budget of 8.
  rows.push_back(bigMedian > 0 && smallMedian > 0
                     ? valueRow(growthFigure, Unit::Ratio, budget::kStressGrowth, bigMedian / smallMedian)
                     : missingRow(growthFigure, Unit::Ratio, budget::kStressGrowth, notRun));

  // The slowest scene load.
  const nlohmann::json* slowest = nullptr;
  int loads = 0;
  for (const auto& b : list)
    if (startsWith(b["name"].get<std::string>(), "load/") && number(b, "median_us")) {
      // Counts the loads that have a median, so the figure says how many the slowest was picked
      // from.
      ++loads;
      if (!slowest || *number(b, "median_us") > *number(*slowest, "median_us")) slowest = &b;
    }
  if (slowest) {
    rows.push_back(valueRow("scene load, the slowest of " + std::to_string(loads) + " (" + sceneOf(*slowest) + "), median",
                            Unit::Micros, budget::kSceneLoadMicros, *number(*slowest, "median_us")));
  } else {
    rows.push_back(missingRow("scene load, the slowest, median", Unit::Micros, budget::kSceneLoadMicros, notRun));
  }

  // Start-up's share: the catalogue of every scene file.
  const nlohmann::json* content = nullptr;
  for (const auto& b : list)
    if (startsWith(b["name"].get<std::string>(), "contentLoad")) content = &b;
  const std::string contentFigure = "start-up: reading and checking every scene file, median";
  // The benchmark may be present without its median; that counts as not measured too.
  if (content && number(*content, "median_us")) {
    rows.push_back(valueRow(contentFigure, Unit::Micros, std::nullopt, *number(*content, "median_us"),
                            "(part of the desktop start below)"));
  } else {
    rows.push_back(missingRow(contentFigure, Unit::Micros, std::nullopt, notRun));
  }

  // The whole game in-process: the same script as the game-sim run.
  const nlohmann::json* whole = nullptr;
  for (const auto& b : list)
    if (startsWith(b["name"].get<std::string>(), "wholeGame")) whole = &b;
  // The speed decides for both rows: without it the completed levels are reported as missing as
  // well, even if their counter is there.
  if (whole && number(*whole, "frames_per_second")) {
    rows.push_back(valueRow("whole game in the headless simulator, simulated play", Unit::PerSecond, std::nullopt,
                            *number(*whole, "frames_per_second")));
    const std::string label = text(*whole, "label");
    // An absent counter is shown as 0 here. With 18 of 20 levels solved the cell reads "18 of 20",
    // followed by the label in brackets if there is one.
    rows.push_back(valueRow("whole game: levels completed by solve", Unit::Count, std::nullopt,
                            number(*whole, "levels_completed").value_or(0),
                            "of " + std::to_string(static_cast<long long>(number(*whole, "levels").value_or(0))) +
                                (label.empty() ? "" : " (" + label + ")")));
  } else {
    rows.push_back(missingRow("whole game in the headless simulator, simulated play", Unit::PerSecond, std::nullopt, notRun));
    rows.push_back(missingRow("whole game: levels completed by solve", Unit::Count, std::nullopt, notRun));
  }
  return rows;
}

Row gameSimRow(const std::string& eventLines, std::optional<double> seconds, int status) {
  const std::string figure = "whole game in game-sim (the program, events printed), simulated play";
  // The status is tested first, so the events of a run that broke off midway do not pass for a
  // speed.
  if (status != 0) return missingRow(figure, Unit::PerSecond, std::nullopt, "game-sim failed (status " + std::to_string(status) + ")");
  double frames = 0;
  std::istringstream in(eventLines);
  std::string line;
  while (std::getline(in, line)) {
    // The false argument turns exceptions off: a line that is not JSON gives a discarded value,
    // which number rejects, so stray output between the events is ignored.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    // Takes the highest frame seen, so events without a frame number, or out of order, do no harm.
    if (auto f = number(j, "frame")) frames = std::max(frames, *f);
  }
  if (frames <= 0) return missingRow(figure, Unit::PerSecond, std::nullopt, "no events");
  if (!seconds || *seconds <= 0) return missingRow(figure, Unit::PerSecond, std::nullopt, "not timed");
  // The guards above leave both numbers positive: 12,000 frames in 4 seconds give 3,000 frames/s.
  return valueRow(figure, Unit::PerSecond, std::nullopt, frames / *seconds);
}

namespace {

// A start's phases counted from the launch, in milliseconds: {"launched_ns": L,
// "start_ms": {"renderer": 95.1, ...}, "main_realtime_ns": M} gives the phase's time
// since main plus the time from the launch to main (loading the program). None when
// the run lacks the phase or the clocks.
std::optional<double> sinceLaunch(const nlohmann::json& run, const char* phase) {
  const auto launched = number(run, "launched_ns"), main = number(run, "main_realtime_ns");
  // The start_ms test has to precede the lookup below, which needs the key to exist.
  if (!launched || !main || !run.contains("start_ms")) return std::nullopt;
  const auto at = number(run["start_ms"], phase);
  if (!at) return std::nullopt;
  // The clocks are in nanoseconds and the phases in milliseconds, hence 1e6. A main reached
  // 20,000,000 ns after the launch and a phase at 95.1 ms give 115.1 ms.
  return (*main - *launched) / 1e6 + *at;
}

// The same figure of every run that has it, as a JSON array for medianOf.
nlohmann::json ofRuns(const nlohmann::json& runs, const std::function<std::optional<double>(const nlohmann::json&)>& figure) {
  // Runs without the figure are dropped, not counted as zero, so the size of this array is the
  // number of runs behind the median.
  nlohmann::json out = nlohmann::json::array();
  if (!runs.is_array()) return out;
  for (const auto& run : runs)
    if (auto v = figure(run)) out.push_back(*v);
  return out;
}

}  // namespace

// A "missing" text in d overrides every measurement: each row is still made, with that text as its
// reason. Otherwise each figure stands or falls by its own fields. d has to be a JSON object,
// since value() throws on other kinds.
std::vector<Row> desktopRows(const nlohmann::json& d) {
  const std::string why = text(d, "missing");
  const auto need = [&](const char* field, const std::string& alone) { return why.empty() ? (number(d, field) ? "" : alone) : why; };
  std::vector<Row> rows;

  // The start, from each run's phases (the game's --start-times, bench/bare_start.c).
  const nlohmann::json starts = d.value("starts", nlohmann::json::array());
  // The returned function keeps only the pointer, so the name has to outlive it; the calls below
  // pass string literals.
  const auto phase = [](const char* name) {
    return [name](const nlohmann::json& run) { return sinceLaunch(run, name); };
  };
  // The SDL renderer the game drew with (the same in every run of a machine).
  std::string rendererName;
  // Iterates only over an array and keeps the first name that is not empty.
  if (starts.is_array())
    for (const auto& run : starts)
      if (rendererName.empty() && run.is_object()) rendererName = text(run, "renderer");
  const auto medianRow = [&](std::string figure, std::optional<double> limit, const nlohmann::json& runs,
                             const std::function<std::optional<double>(const nlohmann::json&)>& figureOf,
                             const std::string& more = "") {
    const nlohmann::json values = ofRuns(runs, figureOf);
    // Phases are in milliseconds and the row in microseconds, hence the 1000: a median of 142
    // becomes 142,000, which is below the budget of 150,000.
    if (auto m = why.empty() ? medianOf(values) : std::nullopt)
      return valueRow(std::move(figure), Unit::Micros, limit, *m * 1000,
                      "(" + std::to_string(values.size()) + " runs" + more + ")");
    return missingRow(std::move(figure), Unit::Micros, limit, why.empty() ? "not measured" : why);
  };
  rows.push_back(medianRow("desktop: start to the first drawn frame, median", budget::kStartMicros, starts,
                           phase("first_present"), rendererName.empty() ? "" : ", SDL renderer " + rendererName));
  rows.push_back(medianRow("desktop: start until the renderer exists, median", std::nullopt, starts, phase("renderer")));
  // The driver's part: making the renderer (loading the driver, its context and shaders)
  // and the first present (the driver's compiling of what the frame draws with, and
  // drawing it); the game's own drawing before it is left out.
  rows.push_back(medianRow("desktop: of the start, the graphics driver's share (renderer, first present), median",
                           std::nullopt, starts, [](const nlohmann::json& run) -> std::optional<double> {
                             const auto window = sinceLaunch(run, "window"), renderer = sinceLaunch(run, "renderer");
                             const auto drawn = sinceLaunch(run, "first_draw"), shown = sinceLaunch(run, "first_present");
                             if (!window || !renderer || !drawn || !shown) return std::nullopt;
                             // The time from launch to main is in all four figures and cancels
                             // out. With window 40, renderer 95, first_draw 110 and first_present
                             // 130 the share is 55 + 20 = 75 ms; the 15 ms between renderer and
                             // first_draw are not counted.
                             return (*renderer - *window) + (*shown - *drawn);
                           }));
  rows.push_back(medianRow("desktop: SDL and the graphics driver alone (bare-start), first frame, median",
                           std::nullopt, d.value("bare_starts", nlohmann::json::array()), phase("first_present")));
  // The two in turns in one run, so the machine's load weighs on both alike.
  const std::string overBare = "desktop: start to the first drawn frame over bare-start's, medians of the same run";
  const nlohmann::json gameFirst = ofRuns(starts, phase("first_present"));
  const nlohmann::json bareFirst = ofRuns(d.value("bare_starts", nlohmann::json::array()), phase("first_present"));
  const auto game = why.empty() ? medianOf(gameFirst) : std::nullopt;
  const auto bare = why.empty() ? medianOf(bareFirst) : std::nullopt;
  // A ratio needs both medians and a bare start above zero. Both are in milliseconds, so no
  // conversion is needed: 130 over 110 is about 1.18, within 1.25.
  if (game && bare && *bare > 0) {
    rows.push_back(valueRow(overBare, Unit::Times, budget::kStartOverBare, *game / *bare,
                            "(" + std::to_string(gameFirst.size()) + " and " + std::to_string(bareFirst.size()) +
                                " runs, in turns)"));
  } else {
    rows.push_back(missingRow(overBare, Unit::Times, budget::kStartOverBare, why.empty() ? "not measured" : why));
  }

  const std::string memoryFigure = "desktop: resident memory peak, every scene shown";
  if (auto kb = why.empty() ? number(d, "rss_peak_kb") : std::nullopt) {
    std::string note;
    // The driver's part is only mentioned in the note; it is not subtracted from the peak that is
    // held against the budget.
    if (auto driver = number(d, "rss_graphics_driver_kb"); driver && *driver > 0)
      note = "(" + formatValue(Unit::Bytes, *driver * 1024) + " of it the graphics driver's code)";
    rows.push_back(valueRow(memoryFigure, Unit::Bytes, budget::kResidentBytes, *kb * 1024, note));
  } else {
    rows.push_back(missingRow(memoryFigure, Unit::Bytes, budget::kResidentBytes, need("rss_peak_kb", "not measured")));
  }

  const auto ticks = number(d, "idle_cpu_ticks"), hz = number(d, "clock_ticks_per_second"), wall = number(d, "idle_seconds");
  // The figure's name needs a duration even when none was measured, so that the missing row still
  // reads properly.
  const std::string seconds = wall ? std::to_string(std::llround(*wall)) + " s" : "10 s";
  const std::string cpuFigure = "desktop: idle " + seconds + " at the main menu, CPU of one core";
  if (why.empty() && ticks && hz && wall && *hz > 0 && *wall > 0) {
    // Ticks over ticks per second give CPU seconds, and those over the wall time give the share of
    // one core: 3 ticks at 100 a second over 10 seconds are 0.3 %.
    rows.push_back(valueRow(cpuFigure, Unit::Percent, budget::kIdlePercent, *ticks / *hz / *wall * 100));
  } else {
    rows.push_back(missingRow(cpuFigure, Unit::Percent, budget::kIdlePercent, need("idle_cpu_ticks", "not measured")));
  }
  const std::string framesFigure = "desktop: idle " + seconds + " at the main menu, frames drawn";
  // A measured 0 is a value, not an absence, and it is what the budget of 0 asks for: a single
  // frame drawn is over.
  if (auto frames = why.empty() ? number(d, "idle_frames") : std::nullopt) {
    rows.push_back(valueRow(framesFigure, Unit::Count, budget::kIdleFrames, *frames));
  } else {
    rows.push_back(missingRow(framesFigure, Unit::Count, budget::kIdleFrames, need("idle_frames", "not measured")));
  }
  // Every thread's context switches over the still time, with the sound on and off.
  const struct {
    const char* prefix;
    const char* sound;
  } sounds[] = {{"idle_", "on"}, {"idle_off_", "off"}};
  for (const auto& s : sounds) {
    const std::string p = s.prefix;
    // The prefix selects the fields: "idle_wakeups" and "idle_seconds" with sound,
    // "idle_off_wakeups" and "idle_off_seconds" without.
    const auto wakeups = number(d, (p + "wakeups").c_str()), still = number(d, (p + "seconds").c_str());
    const std::string figure = "desktop: the still main menu, wakeups a second (every thread), sound " +
                               std::string(s.sound) + ", over " +
                               (still ? std::to_string(std::llround(*still)) + " s" : std::string("10 s"));
    if (why.empty() && wakeups && still && *still > 0) {
      // 24 wakeups over 10 seconds are 2.4 a second, within the budget of 3.
      rows.push_back(valueRow(figure, Unit::Ratio, budget::kIdleWakeupsPerSecond, *wakeups / *still));
    } else {
      rows.push_back(missingRow(figure, Unit::Ratio, budget::kIdleWakeupsPerSecond,
                                why.empty() ? "not measured (the menu never went still)" : why));
    }
  }
  return rows;
}

std::vector<Row> webRows(const nlohmann::json& w) {
  const std::string why = text(w, "missing");
  const std::string how = text(w, "compression").empty() ? "compressed" : text(w, "compression");
  // The reasons have an order: the one for the whole source, then the one passed as alone, then
  // "not measured". A field that is present gives its value even if alone has text.
  const auto row = [&](std::string figure, Unit unit, double limit, const char* field, const std::string& alone) {
    if (why.empty())
      if (auto v = number(w, field)) return valueRow(std::move(figure), unit, limit, *v);
    return missingRow(std::move(figure), unit, limit, !why.empty() ? why : alone.empty() ? "not measured" : alone);
  };
  // Why no browser could be used. It is passed only for the figures that depend on one; the file
  // sizes pass an empty string and can be measured without it.
  const std::string browser = text(w, "browser_missing");
  std::vector<Row> rows;
  rows.push_back(row("web: download before the first interactive frame (" + how + ")", Unit::Bytes,
                     budget::kWebFirstFrameBytes, "first_frame_bytes", browser));
  rows.push_back(row("web: WebAssembly, raw", Unit::Bytes, budget::kWasmBytes, "wasm_bytes", ""));
  rows.push_back(row("web: the whole game (" + how + ")", Unit::Bytes, budget::kWebTotalBytes, "total_bytes", ""));
  const std::string timeFigure = "web: navigation to the first interactive frame, headless Chromium on localhost, median";
  // An absent field falls back to a JSON null, for which medianOf gives none. The lookup is not
  // made at all when the source is missing.
  if (auto ms = why.empty() ? medianOf(w.value("first_frame_ms", nlohmann::json())) : std::nullopt) {
    rows.push_back(valueRow(timeFigure, Unit::Micros, budget::kWebFirstFrameMicros, *ms * 1000,
                            "(" + std::to_string(w["first_frame_ms"].size()) + " runs)"));
  } else {
    rows.push_back(missingRow(timeFigure, Unit::Micros, budget::kWebFirstFrameMicros,
                              !why.empty() ? why : browser.empty() ? "not measured" : browser));
  }
  rows.push_back(row("web: WebAssembly memory peak, menus and a level of every chain", Unit::Bytes, budget::kWasmHeapBytes,
                     "heap_peak_bytes", browser));
  return rows;
}

}  // namespace benchreport

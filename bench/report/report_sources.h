// Turns what scripts/bench.sh measured into the rows of the report, each next to its
// budget: game-bench's results, the game-sim run of the whole game, the desktop game's
// process figures and the web build's. A source that could not be measured gives rows
// that say why, so the table always has every figure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "report_table.h"

namespace benchreport {

// The budgets, in the rows' units.
namespace budget {
inline constexpr double kLevelFrameMicros = 50;
inline constexpr double kStressFrameMicros = 1000;
inline constexpr double kStressGrowth = 8;  // 4 is linear, 16 the square: less than halfway
inline constexpr double kSceneLoadMicros = 2000;
inline constexpr double kStartMicros = 150000;
inline constexpr double kResidentBytes = 48.0 * 1024 * 1024;
inline constexpr double kIdlePercent = 1;
inline constexpr double kIdleFrames = 0;
inline constexpr double kIdleWakeupsPerSecond = 3;
inline constexpr double kStartOverBare = 1.25;
inline constexpr double kWebFirstFrameBytes = 700.0 * 1024;
inline constexpr double kWasmBytes = 900.0 * 1024;
inline constexpr double kWebTotalBytes = 2.0 * 1024 * 1024;
inline constexpr double kWebFirstFrameMicros = 300000;
inline constexpr double kWasmHeapBytes = 32.0 * 1024 * 1024;
}  // namespace budget

// game-bench's results (Google Benchmark's JSON output): the heaviest level scene's frame,
// the stress scene and its growth, the worst scene load, the whole game in-process.
[[nodiscard]] std::vector<Row> benchmarkRows(const nlohmann::json& results);

// The whole game run by game-sim: its event lines (the frame of the last one is the number
// of frames played), how long it took, and its exit status.
[[nodiscard]] Row gameSimRow(const std::string& eventLines, std::optional<double> seconds, int status);

// The desktop game, measured under Xvfb (see scripts/bench.sh for the fields), or
// {"missing": "why"}. Its starts and those of bare-start are each {"launched_ns": L,
// "start_ms": {phase: ms since main, ...}, "main_realtime_ns": M}, as --start-times
// prints them with the wall-clock time of the launch added.
[[nodiscard]] std::vector<Row> desktopRows(const nlohmann::json& desktop);

// The web build (see bench/web_measure.mjs for the fields), or {"missing": "why"}.
[[nodiscard]] std::vector<Row> webRows(const nlohmann::json& web);

// The median of the numbers in a JSON array; none when it holds no number.
[[nodiscard]] std::optional<double> medianOf(const nlohmann::json& values);

}  // namespace benchreport

// The rows of the desktop game's drawing: what a continuous drag and the main menu's
// first seconds cost, drawing only what changed, next to the same runs drawn whole
// (--full-redraw), measured in turns in the same session (scripts/bench.sh).
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "report_table.h"

namespace benchreport {

namespace budget {
inline constexpr double kDragPercent = 15;              // of one core
inline constexpr double kDragShareOfWholePercent = 25;  // of the full redraw's CPU
inline constexpr double kDragFrameMicros = 16700;       // 99th percentile: no dropped frame at 60 Hz
inline constexpr double kMenuStartCpuMicros = 1000000;  // the main menu's first 5 s
}  // namespace budget

// From {"drag": [RUN...], "menu": [RUN...]} or {"missing": "why"}. A drag run is
// {"mode": "parts"|"whole", "cpu_percent": P, "frame_p99_ms": T, "frame_median_ms": M,
// "frames_per_second": F}; a menu run {"mode": ..., "cpu_seconds": S}.
[[nodiscard]] std::vector<Row> drawingRows(const nlohmann::json& drawing);

}  // namespace benchreport

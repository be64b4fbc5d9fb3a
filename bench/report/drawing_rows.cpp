/*
 * Turns the JSON of the drawing measurements into five report rows, in a fixed order. Each figure
 * starts as a median over the runs of one mode, "parts" or "whole", taken from the "drag" or
 * "menu" list. The row builder then pairs it with its budget and a note. Without usable runs the
 * rows still come back, carrying a reason in place of a value.
 */
#include "drawing_rows.h"

#include <cstdio>
#include <optional>
#include <string>

#include "report_sources.h"

namespace benchreport {

namespace {

// The median of `field` over the runs of `mode`, and how many runs had it.
struct Median {
  std::optional<double> value;
  std::size_t runs = 0;
};

// Runs of another mode, or without a numeric field, are skipped, so the count can differ between
// fields of the same list. The is_object checks matter because the JSON library's value() throws
// on anything but an object.
Median medianOfRuns(const nlohmann::json& d, const char* list, const char* mode, const char* field) {
  nlohmann::json values = nlohmann::json::array();
  const nlohmann::json runs = d.is_object() ? d.value(list, nlohmann::json::array()) : nlohmann::json::array();
  if (runs.is_array())
    for (const auto& run : runs)
      if (run.is_object() && run.value("mode", "") == mode && run.contains(field) && run[field].is_number())
        values.push_back(run[field]);
  return {medianOf(values), values.size()};
}

std::string decimals(double v, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", n, v);
  return buf;
}

// Keeps either the note or the reason, never both, so callers may build a note before knowing
// whether there is a value.
Row row(std::string figure, Unit unit, std::optional<double> budget, std::optional<double> value, std::string why,
        std::string note = {}) {
  Row r;
  r.figure = std::move(figure);
  r.unit = unit;
  r.budget = budget;
  r.value = value;
  if (!value) r.missing = std::move(why);
  if (value) r.note = std::move(note);
  return r;
}

std::string runs(std::size_t n) { return std::to_string(n) + (n == 1 ? " run" : " runs"); }

}  // namespace

std::vector<Row> drawingRows(const nlohmann::json& d) {
  std::string why = d.is_object() ? d.value("missing", "") : "not measured";
  if (why.empty() && !(d.is_object() && (d.contains("drag") || d.contains("menu")))) why = "not measured";
  // A source that was read leaves the reason empty, yet one of its fields may still be absent;
  // that row needs a reason too.
  const std::string notMeasured = why.empty() ? "not measured" : why;
  std::vector<Row> rows;

  const Median drag = medianOfRuns(d, "drag", "parts", "cpu_percent");
  const Median dragWhole = medianOfRuns(d, "drag", "whole", "cpu_percent");
  const Median rate = medianOfRuns(d, "drag", "parts", "frames_per_second");
  rows.push_back(row("desktop: a continuous drag at 1280x720 (SDL software renderer), CPU of one core, median",
                     Unit::Percent, budget::kDragPercent, drag.value, notMeasured,
                     "(" + runs(drag.runs) + (rate.value ? ", " + decimals(*rate.value, 0) + " frames/s" : "") + ")"));
  rows.push_back(row("desktop: the same drag drawn whole every frame (--full-redraw), CPU of one core, median",
                     Unit::Percent, std::nullopt, dragWhole.value, notMeasured, "(" + runs(dragWhole.runs) + ")"));
  std::optional<double> share;
  // With 12 % for parts and 48 % for whole, the share is 25 and the note says 4.0 times less. The
  // zero checks guard both divisions.
  if (drag.value && dragWhole.value && *dragWhole.value > 0) share = *drag.value / *dragWhole.value * 100;
  rows.push_back(row("desktop: the drag's CPU as a share of the full redraw's, same session", Unit::Percent,
                     budget::kDragShareOfWholePercent, share, notMeasured,
                     share && *share > 0 ? "(" + decimals(100 / *share, 1) + " times less)" : ""));

  const Median p99 = medianOfRuns(d, "drag", "parts", "frame_p99_ms");
  const Median median = medianOfRuns(d, "drag", "parts", "frame_median_ms");
  const Median p99Whole = medianOfRuns(d, "drag", "whole", "frame_p99_ms");
  std::string frameNote = "(";
  if (median.value) frameNote += "median " + formatValue(Unit::Micros, *median.value * 1000) + "; ";
  if (p99Whole.value) frameNote += "drawn whole " + formatValue(Unit::Micros, *p99Whole.value * 1000) + "; ";
  frameNote += runs(p99.runs) + ")";
  // The runs give milliseconds and the row takes microseconds: 12.5 becomes 12500.
  rows.push_back(row("desktop: frame time while dragging, 99th percentile (median of the runs)", Unit::Micros,
                     budget::kDragFrameMicros, p99.value ? std::optional<double>(*p99.value * 1000) : std::nullopt,
                     notMeasured, frameNote));

  const Median menu = medianOfRuns(d, "menu", "parts", "cpu_seconds");
  const Median menuWhole = medianOfRuns(d, "menu", "whole", "cpu_seconds");
  std::string menuNote = "(" + runs(menu.runs);
  if (menu.value && menuWhole.value && *menuWhole.value > 0)
    menuNote += "; drawn whole " + formatValue(Unit::Micros, *menuWhole.value * 1e6) + ", " +
                decimals(*menu.value / *menuWhole.value * 100, 0) + " % of it";
  menuNote += ")";
  // Here the source is in seconds, so 0.8 becomes 800000 microseconds.
  rows.push_back(row("desktop: the main menu's first 5 s (the start button's pulse), CPU, median", Unit::Micros,
                     budget::kMenuStartCpuMicros, menu.value ? std::optional<double>(*menu.value * 1e6) : std::nullopt,
                     notMeasured, menuNote));
  return rows;
}

}  // namespace benchreport

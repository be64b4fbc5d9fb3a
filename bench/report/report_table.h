// The benchmark report's table: one row a figure, its value next to its budget, marked
// when it is over. Values are kept in one unit per kind and formatted for reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace benchreport {

enum class Unit {
  Micros,     // a duration in microseconds, shown in µs or ms
  Bytes,      // shown in KB or MB (1 KB = 1024 bytes)
  Percent,    // of one core
  Count,      // a whole number
  Ratio,      // a plain number
  Times,      // one figure over a like one, shown to two places: "1.24x"
  PerSecond,  // frames per second
};

struct Row {
  std::string figure;
  Unit unit = Unit::Count;
  std::optional<double> value;   // absent: `missing` says why
  std::string missing;
  std::optional<double> budget;  // the most the value may be; absent: no budget
  std::string note;              // said after the value, e.g. "(of 20)"
};

// True when the row has both a value and a budget and the value exceeds the budget.
[[nodiscard]] bool overBudget(const Row& row) noexcept;

// "2.8 µs", "1.25 ms", "700 KB", "1.4 MB", "0.35 %", "26,429", "4.1", "1.24x", "210,000 frames/s".
[[nodiscard]] std::string formatValue(Unit unit, double value);

struct Table {
  std::string title;             // e.g. the machine it ran on
  std::vector<Row> rows;
};

// An aligned plain-text table, or a Markdown one.
[[nodiscard]] std::string renderText(const Table& table);
[[nodiscard]] std::string renderMarkdown(const Table& table);

}  // namespace benchreport

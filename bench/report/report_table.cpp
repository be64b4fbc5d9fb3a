/*
 * Formats report rows and lays them out as aligned text or as Markdown. Both renderers build their
 * cells with valueCell, budgetCell and verdictCell, so the two outputs agree on wording and
 * verdicts. The text form makes all the cells first, because a column's width depends on its
 * longest cell; Markdown needs no widths and is written row by row.
 */
#include "report_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace benchreport {

// A value equal to its budget is within it.
bool overBudget(const Row& row) noexcept { return row.value && row.budget && *row.value > *row.budget; }

namespace {

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// A whole number with thousands separated by commas.
std::string grouped(double v) {
  const std::string digits = fixed(std::fabs(std::round(v)), 0);
  // The sign is added separately so that it does not disturb the grouping, and it is dropped when
  // the number rounds to zero: -0.4 gives "0".
  std::string out = v < 0 && digits != "0" ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits left are a multiple of three: in 26429 that is before the
    // third digit, giving 26,429.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Fewer decimals for larger numbers: 2.84, 28.4, 284.
std::string readable(double v) { return fixed(v, std::fabs(v) < 10 ? 2 : std::fabs(v) < 100 ? 1 : 0); }

std::string valueCell(const Row& r) {
  std::string text = r.value ? formatValue(r.unit, *r.value) : r.missing;
  if (!r.note.empty()) text += (text.empty() ? "" : " ") + r.note;
  return text;
}

std::string budgetCell(const Row& r) { return r.budget ? "<= " + formatValue(r.unit, *r.budget) : "-"; }

std::string verdictCell(const Row& r) {
  if (!r.budget) return "";
  if (!r.value) return "";
  return overBudget(r) ? "OVER BUDGET" : "ok";
}

// Display width: the "µ" is two bytes but one column.
std::size_t width(const std::string& s) {
  std::size_t n = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so only the first byte of each is
  // counted.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The comparison comes first because the widths are unsigned: a string wider than w would make the
// difference wrap around to a huge count.
std::string pad(const std::string& s, std::size_t w) { return s + std::string(w > width(s) ? w - width(s) : 0, ' '); }

}  // namespace

std::string formatValue(Unit unit, double v) {
  switch (unit) {
    case Unit::Micros:
      // The unit is chosen by size, ignoring the sign: 1250 becomes "1.25 ms" and 28.4 stays "28.4
      // µs".
      if (std::fabs(v) >= 1000) return readable(v / 1000) + " ms";
      return readable(v) + " µs";
    case Unit::Bytes:
      if (std::fabs(v) >= 1024.0 * 1024.0) return readable(v / (1024.0 * 1024.0)) + " MB";
      return readable(v / 1024.0) + " KB";
    case Unit::Percent: return readable(v) + " %";
    case Unit::Count: return grouped(v);
    case Unit::Ratio: return fixed(v, 1);
    case Unit::Times: return fixed(v, 2) + "x";
    case Unit::PerSecond: return grouped(v) + " frames/s";
  }
  // Reached only by a value outside the enumerators listed above.
  return fixed(v, 2);
}

std::string renderText(const Table& table) {
  const std::vector<std::string> head{"figure", "measured", "budget", ""};
  std::vector<std::vector<std::string>> cells;
  // Each row needs as many cells as head, since the loops below index both by the same column.
  for (const Row& r : table.rows) cells.push_back({r.figure, valueCell(r), budgetCell(r), verdictCell(r)});
  std::vector<std::size_t> w(head.size());
  for (std::size_t c = 0; c < head.size(); ++c) {
    w[c] = width(head[c]);
    for (const auto& row : cells) w[c] = std::max(w[c], width(row[c]));
  }
  std::string out;
  if (!table.title.empty()) out += table.title + "\n\n";
  const auto line = [&](const std::vector<std::string>& row) {
    std::string s;
    // The last column is not padded; the spaces left by an empty verdict are trimmed below.
    for (std::size_t c = 0; c < row.size(); ++c) s += (c ? "  " : "") + pad(row[c], c + 1 < row.size() ? w[c] : 0);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out += s + "\n";
  };
  line(head);
  std::vector<std::string> rule;
  // The verdict column has no heading and so gets no rule.
  for (std::size_t c = 0; c + 1 < head.size(); ++c) rule.push_back(std::string(w[c], '-'));
  line(rule);
  for (const auto& row : cells) line(row);
  return out;
}

std::string renderMarkdown(const Table& table) {
  std::string out;
  if (!table.title.empty()) out += table.title + "\n\n";
  out += "| figure | measured | budget | |\n|---|---|---|---|\n";
  for (const Row& r : table.rows) {
    const std::string verdict = verdictCell(r);
    out += "| " + r.figure + " | " + valueCell(r) + " | " + budgetCell(r) + " | " +
           (verdict == "OVER BUDGET" ? "**OVER BUDGET**" : verdict) + " |\n";
  }
  return out;
}

}  // namespace benchreport

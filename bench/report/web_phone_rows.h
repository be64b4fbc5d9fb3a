// The rows of the web build measured as a mid-range phone meets it (bench/web_phone_measure.mjs):
// the first interactive frame over the phone's network with its slower CPU, the bytes that
// came over the network by then, and the main thread's time per frame while dragging, with
// the game's own share of it.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "report_table.h"

namespace benchreport {

namespace budget {
inline constexpr double kPhoneFirstFrameMicros = 2.5e6;
}  // namespace budget

// The measurement (see bench/web_phone_measure.mjs for the fields), or {"missing": "why"}.
[[nodiscard]] std::vector<Row> webPhoneRows(const nlohmann::json& phone);

}  // namespace benchreport

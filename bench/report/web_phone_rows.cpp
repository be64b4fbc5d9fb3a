/*
 * Builds the rows for the web build measured under a phone's network and CPU limits, from one JSON
 * object. Each figure is reduced to an optional value, converted from milliseconds to microseconds
 * where it is a time, and handed to phoneRow, which decides between a value and a reason. Fields
 * are looked up so that an absent one reads as null, which the helpers treat as no measurement.
 */
#include "web_phone_rows.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "report_sources.h"

namespace benchreport {

namespace {

std::vector<double> numbers(const nlohmann::json& values) {
  std::vector<double> out;
  if (values.is_array())
    for (const auto& v : values)
      if (v.is_number()) out.push_back(v.get<double>());
  return out;
}

// The nearest-rank percentile (of 0 to 100) of the values; none of no values.
std::optional<double> percentile(std::vector<double> v, double p) {
  // Must come before the clamp, whose upper bound would be 0 for no values and so lie below its
  // lower bound.
  if (v.empty()) return std::nullopt;
  std::sort(v.begin(), v.end());
  // With 50 values and p = 99 the rank is ceil(49.5) = 50, the largest value. With p = 0 it is 0,
  // which the clamp raises to 1, the smallest.
  const auto rank = static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

// "1.6 Mbit/s down, 150 ms round trip, CPU 4x slower", from the measurement's conditions.
std::string conditions(const nlohmann::json& network) {
  const auto get = [&](const char* key) -> std::optional<double> {
    if (!network.is_object() || !network.contains(key) || !network[key].is_number()) return std::nullopt;
    return network[key].get<double>();
  };
  const auto down = get("down_bits_per_s"), trip = get("round_trip_ms"), cpu = get("cpu_slowdown");
  // All three figures are needed for the exact wording. If one is absent, the general phrase
  // stands in for the lot.
  if (!down || !trip || !cpu) return "a phone's network and CPU";
  std::ostringstream s;
  // Stream output drops trailing zeros, so 1,600,000 bits per second appear as "1.6".
  s << *down / 1e6 << " Mbit/s down, " << *trip << " ms round trip, CPU " << *cpu << "x slower";
  return s.str();
}

Row phoneRow(std::string figure, Unit unit, std::optional<double> limit, std::optional<double> value, std::string why,
             std::string note = {}) {
  Row r;
  r.figure = std::move(figure);
  r.unit = unit;
  r.budget = limit;
  // A non-empty reason wins over a value, so a measurement marked missing shows no numbers. The
  // note is dropped along with the value.
  if (value && why.empty()) {
    r.value = value;
    r.note = std::move(note);
  } else {
    r.missing = why.empty() ? "not measured" : std::move(why);
  }
  return r;
}

}  // namespace

// Gives seven rows whatever the input holds. The first alone has a budget and spells out the
// network and CPU conditions.
std::vector<Row> webPhoneRows(const nlohmann::json& phone) {
  const std::string why = phone.is_object() && phone.contains("missing") && phone["missing"].is_string()
                              ? phone["missing"].get<std::string>()
                              : std::string();
  const auto field = [&](const char* key) {
    return phone.is_object() ? phone.value(key, nlohmann::json()) : nlohmann::json();
  };
  const std::string as = "web as a phone (" + conditions(field("network")) + ")";
  std::vector<Row> rows;

  // Used for the count in the note. numbers() and medianOf skip the same non-numeric entries, so
  // the count matches the values behind the median.
  const auto starts = numbers(field("first_frame_ms"));
  const auto ms = medianOf(field("first_frame_ms"));
  rows.push_back(phoneRow(as + ": navigation to the first interactive frame, median", Unit::Micros,
                          budget::kPhoneFirstFrameMicros, ms ? std::optional(*ms * 1000) : std::nullopt, why,
                          "(" + std::to_string(starts.size()) + " cold starts)"));
  // Where that time goes: before the program's last byte the network, after it the start.
  const auto arrived = medianOf(field("program_arrived_ms"));
  rows.push_back(phoneRow("web as a phone: of it, until the program's last byte has arrived, median", Unit::Micros,
                          std::nullopt, arrived ? std::optional(*arrived * 1000) : std::nullopt, why));
  const auto bytes = field("first_frame_bytes");
  // This field is a single number and is already in bytes, so it is neither reduced nor scaled
  // here.
  rows.push_back(phoneRow("web as a phone: bytes over the network before that frame, median", Unit::Bytes, std::nullopt,
                          bytes.is_number() ? std::optional(bytes.get<double>()) : std::nullopt, why));

  // Passes an absent value through as absent, so phoneRow can still report it as not measured.
  const auto toMicros = [](std::optional<double> v) { return v ? std::optional(*v * 1000) : std::nullopt; };
  // Adds two rows from one array of frame times. The median shows the usual frame and the 99th
  // percentile the slow ones: of 200 frames, the 198th in ascending order.
  const auto dragRows = [&](const char* key, const std::string& what) {
    const auto frames = numbers(field(key));
    const std::string count = "(" + std::to_string(frames.size()) + " frames)";
    rows.push_back(phoneRow("web as a phone: " + what + " while dragging, median", Unit::Micros, std::nullopt,
                            toMicros(medianOf(field(key))), why, count));
    rows.push_back(phoneRow("web as a phone: " + what + " while dragging, 99th percentile", Unit::Micros, std::nullopt,
                            toMicros(percentile(frames, 99)), why, count));
  };
  dragRows("drag_frames", "main-thread time per frame");
  // This time is contained in the one above it, so the two must not be added together.
  dragRows("drag_game_frames", "of it the game's frame (its animation-frame callback)");
  return rows;
}

}  // namespace benchreport

// An event's JSON line: "frame", "t" and "event" first, then its fields by name, written the
// same way as through a JSON object that keeps its keys in the order they were set.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/events.h"

namespace {

using nlohmann::json;

// The line as an order-keeping JSON object writes it: the plain reference.
std::string referenceLine(const engine::Event& event) {
  nlohmann::ordered_json j;
  j["frame"] = event.frame;
  j["t"] = std::round(event.time * 1e6) / 1e6;
  j["event"] = event.type;
  for (const auto& [k, v] : event.fields.items()) j[k] = v;
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

TEST(EventLine, IsWrittenAsAnOrderKeepingObjectWritesIt) {
  struct Case {
    const char* what;
    engine::Event event;
  };
  const Case cases[] = {
      {"no fields", {"pause", json(nullptr), 3, 0.05}},
      {"an empty object", {"scene", json::object(), 0, 0}},
      {"fields in name order, nested values",
       {"sound", json{{"zeta", 1}, {"alpha", "a"}, {"list", {1, 2.5, nullptr}}, {"obj", {{"b", true}}}}, 12, 1.25}},
      {"time rounded to microseconds", {"anim", json{{"name", "pop"}}, 7, 1.0000004999}},
      {"a field named like the first three takes its place",
       {"log", json{{"event", "other"}, {"t", 9}, {"frame", "x"}, {"a", 1}}, 5, 2}},
      {"text that needs escaping", {"log", json{{"text", "quote \" slash \\ tab \t\n"}, {"k\"ey", 1}}, 1, 0}},
      {"bytes that are not UTF-8 are replaced", {"pref", json{{"value", std::string("ok \xff\xfe end")}}, 2, 0.5}},
      {"large and negative numbers", {"hint", json{{"big", 1e300}, {"neg", -42}, {"u", 18446744073709551615ull}}, -1, -0.5}},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::toJsonLine(c.event), referenceLine(c.event)) << c.what;
}

TEST(EventLine, ReadsAsTheEventsFields) {
  const engine::Event e{"scene", json{{"name", "MainMenu"}, {"index", 0}}, 4, 0.066667};
  EXPECT_EQ(engine::toJsonLine(e), R"({"frame":4,"t":0.066667,"event":"scene","index":0,"name":"MainMenu"})");
}

}  // namespace

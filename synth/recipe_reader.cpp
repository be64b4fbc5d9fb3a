/*
 * Parses JSON text and reads checked values out of the resulting tree. The optional lookups go
 * through typed_member, which tells an absent member from one of the wrong kind, and the mandatory
 * ones add a presence check on top. Callers build the path of each place as they descend, and a
 * rejected value ends in fail, which throws a RecipeError with file and path. An object should
 * pass expect_object before its members are read, because looking up a key in a non-object finds
 * nothing and would be reported as a missing member.
 */
#include "synth/recipe_reader.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace synth {

namespace {

// The article is part of the name so that it fits straight after "found " in a message.
std::string_view json_type_name(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    // The library stores numbers in three kinds; they share one name because find_number accepts
    // all three.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "a number";
    default:
      return "an unsupported value";
  }
}

// As a stream prints it by default (six significant digits). With printf rather than a
// string stream, which would bring the locale machinery of iostreams into the web build.
std::string format_number(double value) {
  char text[32];
  // Six significant digits need at most 13 characters, as in -1.23457e+308, so the buffer has
  // room. Large values come out rounded: 2147483647 prints as 2.14748e+09.
  const int n = std::snprintf(text, sizeof text, "%g", value);
  return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// The member `key` of `object`, nullptr when it is absent; one of another kind than
// `fits` asks for fails with "expected <what>, found <its kind>".
template <class Fits>
const nlohmann::json* typed_member(const RecipeReader& reader, const nlohmann::json& object, std::string_view path,
                                   std::string_view key, Fits fits, std::string_view what) {
  auto it = object.find(key);
  if (it == object.end()) return nullptr;
  // A member set to null is present, so it fails here with "found null" and does not count as
  // absent.
  if (!fits(*it)) {
    reader.fail(RecipeReader::member_path(path, key),
                "expected " + std::string(what) + ", found " + std::string(json_type_name(*it)));
  }
  // Points into `object`, so it is valid only while that JSON value lives and is not modified.
  return &*it;
}

// A value that must be there; fails with "missing (expected <what>)" when it is not.
template <class T>
T required(const RecipeReader& reader, std::optional<T> value, std::string_view path, std::string_view key,
           std::string_view what) {
  if (!value) {
    reader.fail(RecipeReader::member_path(path, key), "missing (expected " + std::string(what) + ")");
  }
  // fail never returns, so the optional holds a value here.
  return std::move(*value);
}

}  // namespace

nlohmann::json parse_json(const std::string& text, const std::string& file_label) {
  try {
    return nlohmann::json::parse(std::string_view(text));
  } catch (const nlohmann::json::parse_error& e) {
    // nlohmann's message starts with "[json.exception.parse_error.101] "
    // and then says "parse error at line L, column C: ...". Keep the part
    // a person needs.
    std::string message = e.what();
    // Cuts after the first "] " only when the library's prefix is there; a message in another form
    // is kept whole.
    if (auto bracket = message.find("] "); message.starts_with("[json.exception") && bracket != std::string::npos) {
      message = message.substr(bracket + 2);
    }
    throw RecipeError(file_label + ": malformed JSON: " + message);
  }
}

// Joins file, path and message with ": ", as in "a.json: clips[2].name: ...". An empty path stands
// for the whole document and is left out together with its separator.
void RecipeReader::fail(std::string_view path, std::string_view message) const {
  std::string text = file_;
  text += ": ";
  if (!path.empty()) {
    text += path;
    text += ": ";
  }
  text += message;
  throw RecipeError(text);
}

// An empty parent adds no dot: "" and "clips" give "clips", while "clips[2]" and "name" give
// "clips[2].name".
std::string RecipeReader::member_path(std::string_view parent, std::string_view key) {
  std::string path(parent);
  if (!path.empty()) path += '.';
  path += key;
  return path;
}

// The index is printed as it is, counting from zero, so the third clip is "clips[2]".
std::string RecipeReader::index_path(std::string_view parent, std::size_t index) {
  std::string path(parent);
  path += '[';
  path += std::to_string(index);
  path += ']';
  return path;
}

// Rejecting unknown keys means a misspelt optional key is reported instead of silently leaving its
// default in place. It does not check that any allowed key is present; the get_ methods do that.
void RecipeReader::expect_object(const nlohmann::json& value, std::string_view path,
                                 std::initializer_list<std::string_view> allowed) const {
  if (!value.is_object()) {
    fail(path.empty() ? std::string_view("top level") : path,
         std::string("expected an object, found ") + std::string(json_type_name(value)));
  }
  for (const auto& item : value.items()) {
    bool known = false;
    for (std::string_view name : allowed) known = known || name == item.key();
    if (!known) {
      std::string list;
      for (std::string_view name : allowed) {
        if (!list.empty()) list += ", ";
        list += name;
      }
      fail(member_path(path, item.key()), "unknown key (expected one of: " + list + ")");
    }
  }
}

// The result refers into `object`, which must outlive it. An empty array is accepted, so callers
// that need elements test for that themselves.
const nlohmann::json& RecipeReader::expect_array(const nlohmann::json& object, std::string_view path,
                                                 std::string_view key) const {
  auto array = typed_member(
      *this, object, path, key, [](const nlohmann::json& v) { return v.is_array(); }, "an array");
  if (!array) fail(member_path(path, key), "missing (expected an array)");
  return *array;
}

std::optional<std::string> RecipeReader::find_string(const nlohmann::json& object, std::string_view path,
                                                     std::string_view key) const {
  auto value = typed_member(
      *this, object, path, key, [](const nlohmann::json& v) { return v.is_string(); }, "a string");
  if (!value) return std::nullopt;
  return value->get<std::string>();
}

std::string RecipeReader::get_string(const nlohmann::json& object, std::string_view path, std::string_view key) const {
  return required(*this, find_string(object, path, key), path, key, "a string");
}

// Both bounds are inclusive. Absence gives nullopt, but a value that is present and out of range
// throws, so a caller's default never hides a bad value.
std::optional<double> RecipeReader::find_number(const nlohmann::json& object, std::string_view path,
                                                std::string_view key, double min, double max) const {
  auto found = typed_member(
      *this, object, path, key, [](const nlohmann::json& v) { return v.is_number(); }, "a number");
  if (!found) return std::nullopt;
  const double value = found->get<double>();
  // NaN compares false with both bounds, so the comparisons alone would let it through.
  if (!std::isfinite(value) || value < min || value > max) {
    fail(member_path(path, key),
         format_number(value) + " is out of range (" + format_number(min) + " to " + format_number(max) + ")");
  }
  return value;
}

double RecipeReader::get_number(const nlohmann::json& object, std::string_view path, std::string_view key, double min,
                                double max) const {
  return required(*this, find_number(object, path, key, min, max), path, key, "a number");
}

// Goes through double, which holds every 32-bit int exactly. That also accepts 22050.0 as 22050,
// while 2.5 fails. The range is checked first, so the final cast cannot overflow.
std::optional<int> RecipeReader::find_int(const nlohmann::json& object, std::string_view path, std::string_view key,
                                          int min, int max) const {
  auto value = find_number(object, path, key, min, max);
  if (!value) return std::nullopt;
  if (std::floor(*value) != *value) {
    fail(member_path(path, key), format_number(*value) + " is not a whole number");
  }
  return static_cast<int>(*value);
}

// The wording "a whole number" appears only when the member is absent; a wrong kind is reported by
// find_number as "expected a number".
int RecipeReader::get_int(const nlohmann::json& object, std::string_view path, std::string_view key, int min,
                          int max) const {
  return required(*this, find_int(object, path, key, min, max), path, key, "a whole number");
}

// Only JSON true and false count: 0, 1 and "true" are rejected.
std::optional<bool> RecipeReader::find_bool(const nlohmann::json& object, std::string_view path,
                                            std::string_view key) const {
  auto value = typed_member(
      *this, object, path, key, [](const nlohmann::json& v) { return v.is_boolean(); }, "true or false");
  if (!value) return std::nullopt;
  return value->get<bool>();
}

}  // namespace synth

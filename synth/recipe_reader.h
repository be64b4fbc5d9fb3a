// Reading JSON recipes with error messages that name the file and the place inside
// it, for example
//   content/art/sprites.json: sprites[4].emoji: no glyph for U+1F9FF
// Shared by the sound recipe (which the game reads) and the asset tools.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace synth {

// Thrown for any problem with a recipe or its inputs. what() is the full
// message meant for the person editing the recipe.
class RecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses JSON text; a syntax error becomes a RecipeError naming the file,
// line and column.
nlohmann::json parse_json(const std::string& text, const std::string& file_label);

// Reads values out of a parsed recipe, keeping track of the file name so every
// complaint can say where it comes from. Paths look like "sprites[3].px".
class RecipeReader {
 public:
  explicit RecipeReader(std::string file_label) : file_(std::move(file_label)) {}

  const std::string& file() const { return file_; }

  [[noreturn]] void fail(std::string_view path, std::string_view message) const;

  static std::string member_path(std::string_view parent, std::string_view key);
  static std::string index_path(std::string_view parent, std::size_t index);

  // The value must be an object whose keys are all in `allowed`.
  void expect_object(const nlohmann::json& value, std::string_view path,
                     std::initializer_list<std::string_view> allowed) const;
  const nlohmann::json& expect_array(const nlohmann::json& object, std::string_view path, std::string_view key) const;

  std::string get_string(const nlohmann::json& object, std::string_view path, std::string_view key) const;
  std::optional<std::string> find_string(const nlohmann::json& object, std::string_view path,
                                         std::string_view key) const;
  double get_number(const nlohmann::json& object, std::string_view path, std::string_view key, double min,
                    double max) const;
  std::optional<double> find_number(const nlohmann::json& object, std::string_view path, std::string_view key,
                                    double min, double max) const;
  int get_int(const nlohmann::json& object, std::string_view path, std::string_view key, int min, int max) const;
  std::optional<int> find_int(const nlohmann::json& object, std::string_view path, std::string_view key, int min,
                              int max) const;
  std::optional<bool> find_bool(const nlohmann::json& object, std::string_view path, std::string_view key) const;

 private:
  std::string file_;
};

}  // namespace synth

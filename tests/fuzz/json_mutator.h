// A mutator for JSON inputs that changes the parsed tree instead of its bytes, so most of
// what it makes still parses and reaches the code behind the parser. It knows the words
// of the real files: the keys seen in each kind of object and the values seen for each
// key, learned from the files themselves and from what a target adds (class and field
// names, clip and sprite names). Now and then it changes bytes instead, so the parser's
// own errors stay covered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace fuzz {

// Where a value sits is told by its key ("K[]" for an element of a list under K) and the
// context of the object that holds it: an object's context is its "class" when it names
// one, otherwise the key it sits under ("sprite", "objects"; "" for the whole input).
class JsonVocabulary {
 public:
  // Learns the keys and values of a document that sits under `key` in an object of
  // context `owner`; a whole input ("" for both) is also kept to start over from. A text
  // that does not parse is left out.
  void learnDocument(const std::string& text, const std::string& owner = "", const std::string& key = "");
  // Every *.json file of the folder but `except`, as learnDocument does.
  void learnFolder(const std::string& dir, const std::string& owner = "", const std::string& key = "",
                   const std::string& except = "");
  // A key that objects of `context` may have.
  void addKey(const std::string& context, const std::string& key);
  // A value `key` may have in objects of context `owner`, and anywhere.
  void addValue(const std::string& owner, const std::string& key, const nlohmann::json& value);

  [[nodiscard]] const std::vector<std::string>& keysOf(const std::string& context) const;
  // True when every object of the context learned from the files has the key.
  [[nodiscard]] bool alwaysHas(const std::string& context, const std::string& key) const;
  // Values seen for "OWNER.KEY", or for a key anywhere.
  [[nodiscard]] const std::vector<nlohmann::json>& valuesOf(const std::string& key) const;
  [[nodiscard]] const std::vector<std::string>& allKeys() const { return allKeys_; }
  [[nodiscard]] const std::vector<std::string>& strings() const { return strings_; }
  [[nodiscard]] const std::vector<std::string>& documents() const { return documents_; }

 private:
  void addValue(const std::string& key, nlohmann::json value);
  void learn(const nlohmann::json& v, const std::string& owner, const std::string& key);

  std::map<std::string, std::vector<std::string>> keys_;
  std::map<std::string, std::vector<nlohmann::json>> values_;
  std::map<std::string, int> objectsSeen_;  // by context
  std::map<std::string, int> keySeen_;      // by "CONTEXT.KEY"
  std::set<std::string> seen_;  // "key\0value" already held
  std::vector<std::string> allKeys_;
  std::vector<std::string> strings_;
  std::vector<std::string> documents_;
};

// The context of an object that sits under `key`, as JsonVocabulary describes it.
[[nodiscard]] std::string objectContext(const nlohmann::json& object, const std::string& key);

// Changes the input in place (up to `maxSize` bytes) and returns its new size: a change to
// the tree for a document that parses, otherwise (and one time in `bytesOneIn`)
// libFuzzer's own byte mutations, or a fresh document from the vocabulary. When
// `accepts` is given (a quick check that the target would take the text), a change it
// refuses is tried again a few times.
std::size_t mutateJson(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                       const JsonVocabulary& words, unsigned bytesOneIn = 10,
                       bool (*accepts)(std::string_view) = nullptr);
// Puts a part of the second document into the first, where a value of its kind fits.
std::size_t crossOverJson(const std::uint8_t* data1, std::size_t size1, const std::uint8_t* data2, std::size_t size2,
                          std::uint8_t* out, std::size_t maxOutSize, unsigned seed);

}  // namespace fuzz

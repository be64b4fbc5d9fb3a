#include "json_mutator.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "fuzz_support.h"

// libFuzzer's own mutations; only called while fuzzing (the replay programs never mutate).
extern "C" __attribute__((weak)) std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size,
                                                              std::size_t maxSize);

namespace fuzz {

namespace {

using nlohmann::json;
using Rng = std::minstd_rand;

// The most values kept for one key: enough variety, and a pick stays quick.
constexpr std::size_t kMostValuesPerKey = 200;
// Changes tried in a row on one input, while the target rejects what they make.
constexpr int kMostTries = 4;
// Deeper documents go to the byte mutations: writing a tree out recurses.
constexpr int kDeepestTree = 200;

const std::vector<std::string> kNoKeys;
const std::vector<json> kNoValues;

std::size_t pick(Rng& rng, std::size_t n) { return static_cast<std::size_t>(rng() % n); }

template <class T>
const T& pickFrom(Rng& rng, const std::vector<T>& v) {
  return v[pick(rng, v.size())];
}

// Nesting of brackets, strings skipped; cheap enough to run before every parse.
int nesting(const std::uint8_t* data, std::size_t size) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

json parseTree(const std::uint8_t* data, std::size_t size) {
  if (nesting(data, size) > kDeepestTree) return json(json::value_t::discarded);
  return json::parse(data, data + size, nullptr, false);
}

// A tree written out; a string cut inside a character gets a replacement character.
std::string text(const json& tree) { return tree.dump(-1, ' ', false, json::error_handler_t::replace); }

std::size_t write(const std::string& text, std::uint8_t* out, std::size_t maxSize) {
  if (text.empty() || text.size() > maxSize) return 0;
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

std::string withoutListMarks(std::string key) {
  while (key.size() >= 2 && key.compare(key.size() - 2, 2, "[]") == 0) key.resize(key.size() - 2);
  return key;
}

// A place in a tree: the value, the list or object holding it, its key ("K[]" for the
// elements of a list under K) and the context of the object it belongs to.
struct Slot {
  json* value;
  json* parent;
  std::string key;
  std::string owner;
  std::size_t index;    // in the parent, when that is a list
  std::string context;  // of the value, when it is an object
};

void collect(json& v, json* parent, const std::string& owner, const std::string& key, std::size_t index,
             std::vector<Slot>& out) {
  const std::string context = v.is_object() ? objectContext(v, withoutListMarks(key)) : std::string();
  out.push_back({&v, parent, key, owner, index, context});
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) collect(*it, &v, context, it.key(), 0, out);
  } else if (v.is_array()) {
    for (std::size_t i = 0; i < v.size(); ++i) collect(v[i], &v, owner, key + "[]", i, out);
  }
}

// Values seen for the key: mostly those seen in the same kind of object.
const std::vector<json>& seenFor(Rng& rng, const JsonVocabulary& words, const std::string& owner,
                                 const std::string& key) {
  const auto& here = words.valuesOf(owner + "." + key);
  if (!here.empty() && pick(rng, 8) != 0) return here;
  return words.valuesOf(key);
}

void namesIn(const json& v, std::vector<std::string>& out) {
  if (v.is_object()) {
    if (auto it = v.find("name"); it != v.end() && it->is_string()) out.push_back(it->get<std::string>());
    for (const auto& e : v) namesIn(e, out);
  } else if (v.is_array()) {
    for (const auto& e : v) namesIn(e, out);
  }
}

json someNumber(Rng& rng, const json& was) {
  if (was.is_number_integer() && pick(rng, 4) != 0) {  // a whole number stays whole, mostly
    const long long n = was.get<long long>();
    long long out = 0;
    bool overflow = false;
    switch (pick(rng, 6)) {
      case 0: overflow = __builtin_add_overflow(n, 1, &out); break;
      case 1: overflow = __builtin_sub_overflow(n, 1, &out); break;
      case 2: overflow = __builtin_sub_overflow(0, n, &out); break;
      case 3: overflow = __builtin_mul_overflow(n, 2, &out); break;
      case 4: break;
      default: out = 1000000001LL; break;
    }
    return overflow ? 0 : out;
  }
  const double d = was.is_number() ? was.get<double>() : 1.0;
  switch (pick(rng, 14)) {
    case 0: return 0;
    case 1: return -1;
    case 2: return 1;
    case 3: return 0.5;
    case 4: return 1e9;
    case 5: return -1e10;
    case 6: return 1e300;
    case 7: return 2147483648LL;
    case 8: return 1e-9;
    case 9: return d * 2;
    case 10: return -d;
    case 11: return was.is_number_integer() ? json(was.get<long long>() + 1) : json(d + 0.25);
    case 12: return static_cast<long long>(pick(rng, 12));
    default: return d / 3;
  }
}

json someString(Rng& rng, const json& was, const JsonVocabulary& words, const std::vector<std::string>& names) {
  const std::string s = was.is_string() ? was.get<std::string>() : std::string();
  switch (pick(rng, 9)) {
    case 0:
    case 1:
      if (!names.empty()) return pickFrom(rng, names);
      break;
    case 2:
      if (!names.empty()) return (pick(rng, 2) ? "./" : "../") + pickFrom(rng, names);
      break;
    case 3: return pick(rng, 2) ? "." : "..";
    case 4:
      if (const auto& prefabs = words.valuesOf("prefab"); !prefabs.empty() && pickFrom(rng, prefabs).is_string())
        return "prefab:" + pickFrom(rng, prefabs).get<std::string>();
      break;
    case 5: return "";
    case 6:
      if (!s.empty()) return s.substr(0, pick(rng, s.size()));
      break;
    case 7:
      if (!names.empty() && !s.empty()) return s + "/" + pickFrom(rng, names);
      break;
    default: break;
  }
  if (!words.strings().empty()) return pickFrom(rng, words.strings());
  return s + "x";
}

// A value for the place: mostly one seen there, or one of the same kind; seldom any.
json someValue(Rng& rng, const Slot& at, const JsonVocabulary& words, const std::vector<std::string>& names) {
  if (const auto& seen = seenFor(rng, words, at.owner, at.key); !seen.empty() && pick(rng, 16) != 0) {
    const json& like = pickFrom(rng, seen);
    if (pick(rng, 4) != 0) return like;
    if (like.is_number()) return someNumber(rng, like);
    if (like.is_string()) return someString(rng, like, words, names);
    return like;
  }
  switch (pick(rng, 7)) {
    case 0: return someNumber(rng, *at.value);
    case 1:
    case 2: return someString(rng, *at.value, words, names);
    case 3: return static_cast<bool>(pick(rng, 2));
    case 4: return nullptr;
    case 5: return json::array();
    default: return json::object();
  }
}

// A list of numbers, most likely a point or a size of a fixed length.
bool isTuple(const json& list) {
  return !list.empty() && std::all_of(list.begin(), list.end(), [](const json& e) { return e.is_number(); });
}

// One change to the tree; false when the chosen change did not apply there.
bool changeOnce(Rng& rng, json& root, const JsonVocabulary& words) {
  std::vector<Slot> slots;
  collect(root, nullptr, "", "", 0, slots);
  std::vector<std::string> names;
  namesIn(root, names);
  Slot& at = slots[pick(rng, slots.size())];
  json& v = *at.value;
  switch (pick(rng, 8)) {
    case 0:  // a value seen for this key
      if (!at.parent) return false;
      if (const auto& seen = seenFor(rng, words, at.owner, at.key); !seen.empty()) {
        v = pickFrom(rng, seen);
        return true;
      }
      return false;
    case 1:  // a small change of a plain value
      if (v.is_number()) {
        v = someNumber(rng, v);
      } else if (v.is_string()) {
        // A name from a closed set (a class, a clip) stays in it, mostly.
        const auto& seen = seenFor(rng, words, at.owner, at.key);
        v = !seen.empty() && pick(rng, 2) != 0 ? pickFrom(rng, seen) : someString(rng, v, words, names);
      }
      else if (v.is_boolean()) v = !v.get<bool>();
      else return false;
      return true;
    case 2:
    case 3: {  // a key this kind of object has elsewhere, with a value seen for it
      if (!v.is_object()) return false;
      const auto& known = words.keysOf(at.context);
      const auto& keys = !known.empty() && pick(rng, 16) != 0 ? known : words.allKeys();
      if (keys.empty()) return false;
      const std::string& key = pickFrom(rng, keys);
      Slot inner{nullptr, &v, key, at.context, 0, {}};
      json was = v.contains(key) ? v[key] : json();
      inner.value = &was;
      v[key] = someValue(rng, inner, words, names);
      return true;
    }
    case 4:  // away with it; seldom a key every such object has, or a number of a tuple
      if (!at.parent) return false;
      if (at.parent->is_object()) {
        if (words.alwaysHas(at.owner, at.key) && pick(rng, 8) != 0) return false;
        at.parent->erase(at.key);
      } else {
        if (isTuple(*at.parent) && pick(rng, 8) != 0) return false;
        at.parent->erase(at.index);
      }
      return true;
    case 5: {  // one more element in a list: seen for this list, or a copy of one of its own
      if (!v.is_array() || (isTuple(v) && pick(rng, 8) != 0)) return false;
      const auto& seen = seenFor(rng, words, at.owner, at.key + "[]");
      json element;
      if (!seen.empty() && (v.empty() || pick(rng, 2) != 0)) element = pickFrom(rng, seen);
      else if (!v.empty()) element = v[pick(rng, v.size())];
      else return false;
      v.insert(v.begin() + static_cast<std::ptrdiff_t>(pick(rng, v.size() + 1)), std::move(element));
      return true;
    }
    case 6:  // two elements of a list change places
      if (!v.is_array() || v.size() < 2) return false;
      std::swap(v[pick(rng, v.size())], v[pick(rng, v.size())]);
      return true;
    default:  // now and then, a value of any kind
      if (!at.parent || pick(rng, 4) != 0) return false;
      v = someValue(rng, at, words, names);
      return true;
  }
}

std::size_t byteMutation(std::uint8_t* data, std::size_t size, std::size_t maxSize) {
  return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size;
}

}  // namespace

std::string objectContext(const json& object, const std::string& key) {
  if (auto it = object.find("class"); it != object.end() && it->is_string()) return it->get<std::string>();
  return key;
}

void JsonVocabulary::addKey(const std::string& context, const std::string& key) {
  auto& keys = keys_[context];
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  if (std::find(allKeys_.begin(), allKeys_.end(), key) == allKeys_.end()) allKeys_.push_back(key);
}

void JsonVocabulary::addValue(const std::string& owner, const std::string& key, const json& value) {
  addValue(owner + "." + key, value);
  addValue(key, value);
}

void JsonVocabulary::addValue(const std::string& key, json value) {
  auto& values = values_[key];
  if (values.size() >= kMostValuesPerKey) return;
  if (!seen_.insert(key + '\0' + text(value)).second) return;
  if (value.is_string()) {
    const std::string s = value.get<std::string>();
    if (std::find(strings_.begin(), strings_.end(), s) == strings_.end()) strings_.push_back(s);
  }
  values.push_back(std::move(value));
}

bool JsonVocabulary::alwaysHas(const std::string& context, const std::string& key) const {
  const auto objects = objectsSeen_.find(context);
  const auto keys = keySeen_.find(context + "." + key);
  return objects != objectsSeen_.end() && keys != keySeen_.end() && keys->second == objects->second;
}

const std::vector<std::string>& JsonVocabulary::keysOf(const std::string& context) const {
  auto it = keys_.find(context);
  return it == keys_.end() ? kNoKeys : it->second;
}

const std::vector<json>& JsonVocabulary::valuesOf(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? kNoValues : it->second;
}

void JsonVocabulary::learn(const json& v, const std::string& owner, const std::string& key) {
  if (!key.empty()) addValue(owner, key, v);
  if (v.is_object()) {
    const std::string context = objectContext(v, withoutListMarks(key));
    ++objectsSeen_[context];
    for (auto it = v.begin(); it != v.end(); ++it) {
      ++keySeen_[context + "." + it.key()];
      addKey(context, it.key());
      learn(*it, context, it.key());
    }
  } else if (v.is_array()) {
    for (const auto& e : v) learn(e, owner, key + "[]");
  }
}

void JsonVocabulary::learnDocument(const std::string& text, const std::string& owner, const std::string& key) {
  const json doc = parseTree(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (doc.is_discarded()) return;
  learn(doc, owner, key);
  if (key.empty()) documents_.push_back(text);
}

void JsonVocabulary::learnFolder(const std::string& dir, const std::string& owner, const std::string& key,
                                 const std::string& except) {
  namespace fs = std::filesystem;
  if (!fs::is_directory(dir)) return;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".json" && e.path().filename() != except) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) learnDocument(readText(f.string()), owner, key);
}

std::size_t mutateJson(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                       const JsonVocabulary& words, unsigned bytesOneIn, bool (*accepts)(std::string_view)) {
  Rng rng(seed);
  if (pick(rng, bytesOneIn) == 0) return byteMutation(data, size, maxSize);
  json root = parseTree(data, size);
  if (root.is_discarded() || pick(rng, 50) == 0) {
    if (!words.documents().empty() && (!root.is_discarded() || pick(rng, 4) != 0)) {
      if (const std::size_t n = write(pickFrom(rng, words.documents()), data, maxSize)) return n;
    }
    return byteMutation(data, size, maxSize);
  }
  // One change or two (libFuzzer itself makes several mutations in a row); a few more
  // tries when the target can tell cheaply that the result would be rejected.
  const json original = accepts ? root : json();
  for (int attempt = 0;; ++attempt) {
    const std::size_t changes = 1 + pick(rng, 2);
    for (std::size_t done = 0, tries = 0; done < changes && tries < 20; ++tries)
      if (changeOnce(rng, root, words)) ++done;
    const std::string out = text(root);
    if (!accepts || attempt == kMostTries || accepts(out)) {
      if (const std::size_t n = write(out, data, maxSize)) return n;
      return byteMutation(data, size, maxSize);
    }
    root = original;
  }
}

std::size_t crossOverJson(const std::uint8_t* data1, std::size_t size1, const std::uint8_t* data2, std::size_t size2,
                          std::uint8_t* out, std::size_t maxOutSize, unsigned seed) {
  Rng rng(seed);
  json into = parseTree(data1, size1);
  json from = parseTree(data2, size2);
  if (into.is_discarded() || from.is_discarded()) return 0;
  std::vector<Slot> targets;
  std::vector<Slot> sources;
  collect(into, nullptr, "", "", 0, targets);
  collect(from, nullptr, "", "", 0, sources);
  const Slot& part = sources[pick(rng, sources.size())];
  // Where a value under the same key sits in the same kind of object, if anywhere.
  std::vector<Slot*> fitting;
  for (Slot& t : targets)
    if (t.key == part.key && t.owner == part.owner) fitting.push_back(&t);
  if (fitting.empty()) return 0;
  Slot& at = *fitting[pick(rng, fitting.size())];
  if (at.parent && at.parent->is_array() && !isTuple(*at.parent) && pick(rng, 2) == 0)
    at.parent->insert(at.parent->begin() + static_cast<std::ptrdiff_t>(at.index), *part.value);
  else
    *at.value = *part.value;
  return write(text(into), out, maxOutSize);
}

}  // namespace fuzz

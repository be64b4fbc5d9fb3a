// A reader that walks JSON text in place, for a file read before the first frame where
// building a whole document tree (nlohmann::json) costs more than reading it: the caller
// takes each value as it comes, and a value it does not want is skipped unconverted.
// It accepts exactly the JSON that nlohmann::json::parse accepts (RFC 8259 with a leading
// byte order mark allowed; strings in valid UTF-8, surrogate escapes in pairs).
//
//   JsonReader r(text);
//   if (r.enterObject())
//     for (std::string_view key; r.nextKey(key);)
//       if (key == "width") r.readNumber(width); else r.skip();
//   if (!r.finish()) ... not valid JSON
//
// After the first fault every call gives nothing, and finish() says false; a caller needs
// to look at the text's validity only once, at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonReader {
 public:
  enum class Kind { Null, Boolean, Number, String, Array, Object, Invalid };

  // A number as nlohmann::json holds it: `whole` for one written without a fraction or an
  // exponent that fits in 64 bits (`value`; one above the signed range wraps, as
  // get<long long>() does), otherwise a floating-point number, whose value is not read.
  struct Number {
    bool whole = false;
    long long value = 0;
  };

  explicit JsonReader(std::string_view text);

  // The kind of the next value (after white space); Invalid where no value can start.
  [[nodiscard]] Kind peek();
  // Steps into the object that is the next value; false (nothing read) if it is not one.
  bool enterObject();
  // The next key of the innermost object entered, false after its last (its `}` read).
  // `key` stays valid until the next call.
  bool nextKey(std::string_view& key);
  // Steps into the array that is the next value; false (nothing read) if it is not one.
  bool enterArray();
  // Whether the innermost array entered has another item (then read or skip it); false
  // after its last (its `]` read).
  bool nextItem();
  // Reads the next value if it is a string (escapes decoded); false, nothing read, if not.
  bool readString(std::string& out);
  // Reads the next value if it is a number; false, nothing read, if not.
  bool readNumber(Number& out);
  // Reads past the next value, whatever it is, checking it.
  void skip();
  // True when the text was valid JSON up to here and only white space follows the value
  // read, up to the end or a zero byte (call it once the top-level value has been read or
  // skipped).
  [[nodiscard]] bool finish();

 private:
  void fail() noexcept;
  void skipSpace() noexcept;
  bool expect(char c) noexcept;
  bool literal(std::string_view word) noexcept;
  // Reads the string at the position (its quote). With `out` and `view` null it is only
  // checked; else one without escapes is given as `view`, into the text, and one with
  // escapes is decoded into `out` (and `view` has no data).
  bool string(std::string* out, std::string_view* view);
  bool numberToken(Number* out) noexcept;
  bool utf8(unsigned char lead) noexcept;

  const char* at_;
  const char* end_;
  bool failed_ = false;
  std::vector<char> open_;     // the containers entered, innermost last: '{' or '['
  std::vector<bool> started_;  // ... and whether their first item has been read
  std::string scratch_;        // a key with escapes, decoded
};

}  // namespace engine

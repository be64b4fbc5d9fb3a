/*
 * Walks JSON text with one forward cursor, at_, and hands out values on request without building a
 * tree. Two parallel stacks, open_ and started_, tell nextKey and nextItem when a comma is due and
 * when a bracket closes the container. A caller reads or skips each value before asking for the
 * next one, and ends with finish. A fault moves the cursor to the end, so later reads find
 * nothing.
 */
#include "engine/json_reader.h"

#include <limits>

namespace engine {

namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Gives -1 for a character that is no hex digit, so hex4 can tell it from the digit 0.
int hexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects a code up to 0x10FFFF that is no surrogate; string() joins the halves of a pair first.
// Example: 0x20AC takes the third branch and gives the bytes E2 82 AC.
void appendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

JsonReader::JsonReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {
  // A byte order mark may lead; a broken one is a fault.
  if (at_ != end_ && static_cast<unsigned char>(*at_) == 0xEF) {
    // The length is tested first, so at_[1] and at_[2] are not read past the end.
    if (end_ - at_ >= 3 && static_cast<unsigned char>(at_[1]) == 0xBB && static_cast<unsigned char>(at_[2]) == 0xBF)
      at_ += 3;
    else
      fail();
  }
}

// With at_ at the end, peek gives Invalid and the enter and read calls return false. The stacks
// stay as they were, so nextItem must test failed_ itself: in an array not yet started it would
// otherwise report an item.
void JsonReader::fail() noexcept {
  failed_ = true;
  at_ = end_;
}

void JsonReader::skipSpace() noexcept {
  while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
}

bool JsonReader::expect(char c) noexcept {
  skipSpace();
  if (at_ != end_ && *at_ == c) {
    ++at_;
    return true;
  }
  fail();
  return false;
}

// Does not look at what follows the word: in "truex" the x is left for the next call to refuse.
bool JsonReader::literal(std::string_view word) noexcept {
  if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) {
    fail();
    return false;
  }
  at_ += word.size();
  return true;
}

// Moves past white space only and judges by the first character, so "tru" is still a Boolean here;
// the fault shows when the value is skipped.
JsonReader::Kind JsonReader::peek() {
  skipSpace();
  if (at_ == end_) return Kind::Invalid;
  switch (*at_) {
    case '{':
      return Kind::Object;
    case '[':
      return Kind::Array;
    case '"':
      return Kind::String;
    case 't':
    case 'f':
      return Kind::Boolean;
    case 'n':
      return Kind::Null;
    default:
      return *at_ == '-' || isDigit(*at_) ? Kind::Number : Kind::Invalid;
  }
}

bool JsonReader::enterObject() {
  if (peek() != Kind::Object) return false;
  ++at_;
  open_.push_back('{');
  started_.push_back(false);
  return true;
}

bool JsonReader::enterArray() {
  if (peek() != Kind::Array) return false;
  ++at_;
  open_.push_back('[');
  started_.push_back(false);
  return true;
}

// For [1,2] the first call needs no comma, the second reads it, and the third reads the bracket,
// pops both stacks and returns false. Calling it while the innermost container is an object, or
// with none entered, is a fault.
bool JsonReader::nextItem() {
  if (failed_ || open_.empty() || open_.back() != '[') {
    fail();
    return false;
  }
  skipSpace();
  if (at_ != end_ && *at_ == ']' && !started_.back()) {
    ++at_;
    open_.pop_back();
    started_.pop_back();
    return false;
  }
  if (started_.back()) {
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      open_.pop_back();
      started_.pop_back();
      return false;
    }
    if (!expect(',')) return false;
  }
  started_.back() = true;
  return true;
}

bool JsonReader::nextKey(std::string_view& key) {
  if (failed_ || open_.empty() || open_.back() != '{') {
    fail();
    return false;
  }
  skipSpace();
  if (at_ != end_ && *at_ == '}' && !started_.back()) {
    ++at_;
    open_.pop_back();
    started_.pop_back();
    return false;
  }
  if (started_.back()) {
    if (at_ != end_ && *at_ == '}') {
      ++at_;
      open_.pop_back();
      started_.pop_back();
      return false;
    }
    if (!expect(',')) return false;
  }
  started_.back() = true;
  // A closing brace is not accepted after a comma, so {"a":1,} fails here.
  if (peek() != Kind::String) {
    fail();
    return false;
  }
  std::string_view view;
  if (!string(&scratch_, &view)) return false;
  // A view without data means the key had escapes and was decoded into scratch_, which a later
  // escaped key overwrites. An empty key still has a data pointer, into the text.
  key = view.data() ? view : std::string_view(scratch_);
  // The colon is read here, so the caller's next call starts at the value.
  return expect(':');
}

bool JsonReader::readString(std::string& out) {
  if (peek() != Kind::String) return false;
  std::string_view view;
  out.clear();
  if (!string(&out, &view)) return false;
  if (view.data()) out.assign(view);
  return true;
}

bool JsonReader::readNumber(Number& out) {
  if (peek() != Kind::Number) return false;
  return numberToken(&out);
}

bool JsonReader::utf8(unsigned char lead) noexcept {
  // The sequences RFC 3629 allows: no overlong forms, no surrogates, nothing past U+10FFFF.
  int more = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return false;
  }
  // The narrowed range holds for the first continuation byte only; the loop step restores 80..BF.
  // E0 80 80 is refused because 80 is below A0, ED A0 80 because A0 is above 9F.
  for (int i = 0; i < more; ++i, lo = 0x80, hi = 0xBF) {
    if (at_ == end_) return false;
    const auto c = static_cast<unsigned char>(*at_);
    if (c < lo || c > hi) return false;
    ++at_;
  }
  return true;
}

// The caller must have seen the quote, as it is passed unchecked. Until the first backslash
// nothing is copied; from there on each piece is appended to `out`.
bool JsonReader::string(std::string* out, std::string_view* view) {
  ++at_;  // the opening quote
  const char* start = at_;
  bool escaped = false;
  auto hex4 = [this](unsigned& code) {
    if (end_ - at_ < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const int v = hexValue(at_[i]);
      if (v < 0) return false;
      code = code * 16 + static_cast<unsigned>(v);
    }
    at_ += 4;
    return true;
  };
  while (true) {
    if (at_ == end_) {
      fail();
      return false;
    }
    const auto c = static_cast<unsigned char>(*at_);
    if (c == '"') break;
    if (c < 0x20) {
      fail();
      return false;
    }
    if (c == '\\') {
      // Only the first escape copies the plain text before it; doing so again would wipe what has
      // been decoded since.
      if (!escaped && out) out->assign(start, at_);
      escaped = true;
      ++at_;
      if (at_ == end_) {
        fail();
        return false;
      }
      const char e = *at_++;
      if (e == 'u') {
        unsigned code = 0;
        if (!hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) {
          fail();
          return false;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {  // the high half: the low one must follow
          unsigned low = 0;
          if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') {
            fail();
            return false;
          }
          at_ += 2;
          if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) {
            fail();
            return false;
          }
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out) appendUtf8(*out, code);
        continue;
      }
      // The one-letter escapes and what they stand for.
      constexpr std::string_view kEscapes = "\"\\/bfnrt", kMeanings = "\"\\/\b\f\n\r\t";
      // The two strings run in parallel: n is at index 5 in the first, the line feed at index 5 in
      // the second.
      const std::size_t which = kEscapes.find(e);
      if (which == std::string_view::npos) {
        fail();
        return false;
      }
      if (out) *out += kMeanings[which];
      continue;
    }
    if (c < 0x80) {
      if (escaped && out) *out += static_cast<char>(c);
      ++at_;
      continue;
    }
    const char* from = at_++;
    if (!utf8(c)) {
      fail();
      return false;
    }
    if (escaped && out) out->append(from, at_);
  }
  if (view) *view = escaped ? std::string_view() : std::string_view(start, static_cast<std::size_t>(at_ - start));
  ++at_;  // the closing quote
  return true;
}

bool JsonReader::numberToken(Number* out) noexcept {
  const bool negative = *at_ == '-';
  if (negative) ++at_;
  if (at_ == end_ || !isDigit(*at_)) {
    fail();
    return false;
  }
  const char* digits = at_;
  // A leading zero stands alone: 012 ends after the 0, and the 1 is refused by whatever is read
  // next.
  if (*at_ == '0')
    ++at_;
  else
    while (at_ != end_ && isDigit(*at_)) ++at_;
  const char* digitsEnd = at_;
  bool whole = true;
  if (at_ != end_ && *at_ == '.') {
    whole = false;
    ++at_;
    if (at_ == end_ || !isDigit(*at_)) {
      fail();
      return false;
    }
    while (at_ != end_ && isDigit(*at_)) ++at_;
  }
  if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
    whole = false;
    ++at_;
    if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
    if (at_ == end_ || !isDigit(*at_)) {
      fail();
      return false;
    }
    while (at_ != end_ && isDigit(*at_)) ++at_;
  }
  if (!out) return true;
  // Set before the conversion, so each early return below leaves a valid number marked as not
  // whole.
  out->whole = false;
  out->value = 0;
  if (!whole) return true;
  // Whole: it must fit in 64 bits, as a signed number when negative; else it is held as a
  // floating-point number.
  unsigned long long magnitude = 0;
  constexpr unsigned long long kMax = std::numeric_limits<unsigned long long>::max();
  for (const char* d = digits; d != digitsEnd; ++d) {
    const auto v = static_cast<unsigned long long>(*d - '0');
    // Tests before multiplying, so the product cannot wrap. After 1844674407370955161 a last digit
    // 5 still fits, while 6 does not.
    if (magnitude > (kMax - v) / 10) return true;
    magnitude = magnitude * 10 + v;
  }
  if (negative) {
    constexpr unsigned long long kMinMagnitude =
        static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1;
    // The lowest signed value has a magnitude one above the highest, so it is set directly;
    // negating it as a long long would overflow.
    if (magnitude > kMinMagnitude) return true;
    out->value =
        magnitude == kMinMagnitude ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
  } else {
    out->value = static_cast<long long>(magnitude);  // above the signed range it wraps (C++20: modulo 2^64)
  }
  out->whole = true;
  return true;
}

// Loops instead of recursing, so deep nesting grows the two stacks of the reader and not the call
// stack. For [1,[2]] the size of open_ goes 1, 2, 1, 0 and the loop ends on returning to `depth`.
void JsonReader::skip() {
  const std::size_t depth = open_.size();
  do {
    if (open_.size() > depth) {  // inside a container being skipped: its next item, or its end
      std::string_view key;
      const bool more = open_.back() == '{' ? nextKey(key) : nextItem();
      if (failed_) return;
      // In a do-while this jumps to the condition below, so closing the outermost skipped
      // container ends the loop.
      if (!more) continue;
    }
    switch (peek()) {
      case Kind::Object:
        enterObject();
        break;
      case Kind::Array:
        enterArray();
        break;
      case Kind::String:
        string(nullptr, nullptr);
        break;
      case Kind::Number:
        numberToken(nullptr);
        break;
      case Kind::Boolean:
        // peek saw only the first letter; literal checks the whole word.
        literal(*at_ == 't' ? "true" : "false");
        break;
      case Kind::Null:
        literal("null");
        break;
      case Kind::Invalid:
        fail();
        return;
    }
  } while (open_.size() > depth && !failed_);
}

// A container whose end was not reached by nextKey or nextItem is still in open_ and makes this
// false.
bool JsonReader::finish() {
  skipSpace();
  // A zero byte ends the text, as it does for nlohmann::json (a string literal's end).
  return !failed_ && open_.empty() && (at_ == end_ || *at_ == '\0');
}

}  // namespace engine

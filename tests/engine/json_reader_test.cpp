// The in-place JSON reader accepts exactly what nlohmann::json::parse accepts, and gives
// the same keys, strings and whole numbers.
#include "engine/json_reader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

using engine::JsonReader;
using namespace std::literals;

// Whether the reader takes `text` as JSON, skipping its one value.
bool readerAccepts(std::string_view text) {
  JsonReader r(text);
  // Skipping returns no verdict of its own. A fault inside the value, or text left after it, shows
  // only in what finish returns.
  r.skip();
  return r.finish();
}

// The value written back as nlohmann would hold it: whole numbers as integers, other
// numbers as "float", so that two readings can be compared.
nlohmann::json rebuild(JsonReader& r) {
  // Each branch must consume the value it looked at, or the loop of the enclosing object or array
  // would meet the same value again.
  switch (r.peek()) {
    case JsonReader::Kind::Object: {
      nlohmann::json out = nlohmann::json::object();
      r.enterObject();
      for (std::string_view key; r.nextKey(key);) {
        const std::string k(key);  // the view lasts only until the next call
        // Assigning lets a repeated key replace the earlier one, as nlohmann's parser does: {"a":
        // 1, "a": 2} becomes {"a": 2}.
        out[k] = rebuild(r);
      }
      return out;
    }
    case JsonReader::Kind::Array: {
      nlohmann::json out = nlohmann::json::array();
      r.enterArray();
      while (r.nextItem()) out.push_back(rebuild(r));
      return out;
    }
    case JsonReader::Kind::String: {
      std::string s;
      r.readString(s);
      return s;
    }
    case JsonReader::Kind::Number: {
      JsonReader::Number n;
      r.readNumber(n);
      // A number that is not whole becomes the string "float", so its exact value is not compared,
      // only that both sides see it as not whole.
      return n.whole ? nlohmann::json(n.value) : nlohmann::json("float");
    }
    default:
      r.skip();
      return "other";
  }
}

// Reduces nlohmann's own parse to the form rebuild gives: true, false and null all become "other",
// and floats become "float".
nlohmann::json likeReader(const nlohmann::json& v) {
  if (v.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [k, item] : v.items()) out[k] = likeReader(item);
    return out;
  }
  if (v.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : v) out.push_back(likeReader(item));
    return out;
  }
  if (v.is_number_float()) return "float";
  // This also takes unsigned values: 18446744073709551615 fits nlohmann's unsigned type and turns
  // into -1 here, while 18446744073709551616 fits no integer type and has already left as "float".
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_string()) return v;
  return "other";
}

// Both tests walk this list. The expected verdict comes from nlohmann and not from the headings
// inside the list, so a new text needs no answer beside it. A text with a zero byte needs the sv
// suffix, or its length would end at that byte.
const std::string_view kTexts[] = {
    // valid
    "{}",
    "[]",
    " \t\r\n{ } ",
    "0",
    "-0",
    "12",
    "-12",
    "1.5",
    "-0.25e-3",
    "1E+2",
    "1e2",
    "true",
    "false",
    "null",
    R"("")",
    R"("a\"b\\c\/d\b\f\n\r\t")",
    R"("\u00e9\u4e2d\ud83d\ude00")",
    "\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\"",
    R"({"a": [1, {"b": []}, "c"], "d": {"e": null}})",
    "[[[[[[[[[[1]]]]]]]]]]",
    "\xef\xbb\xbf{\"bom\": 1}",
    "9223372036854775807",
    "-9223372036854775808",
    "18446744073709551615",
    "18446744073709551616",
    "-9223372036854775809",
    R"({"a": 1, "a": 2})",
    R"({"": ""})",
    // not valid
    "",
    " ",
    "{",
    "}",
    "[",
    "[1,]",
    "[,1]",
    "[1 2]",
    "{\"a\" 1}",
    "{\"a\": 1,}",
    "{a: 1}",
    "{\"a\": }",
    "{1: 2}",
    "01",
    "-",
    "1.",
    ".5",
    "1e",
    "1e+",
    "+1",
    "0x10",
    "tru",
    "nul",
    "True",
    "NaN",
    "\"abc",
    "\"a\\x\"",
    "\"\\u12\"",
    "\"\\ud800\"",
    "\"\\udc00\"",
    "\"\\ud800\\u0041\"",
    "\"a\tb\"",
    "\"\xc0\xaf\"",
    "\"\xed\xa0\x80\"",
    "\"\xf4\x90\x80\x80\"",
    "\"\xe4\xb8\"",
    "\"\x80\"",
    "\xef\xbb{}",
    "{} {}",
    // a zero byte ends the text
    "{}\0xyz"sv,
    "{} \0 x"sv,
    "[1,\0]"sv,
    "\0{}"sv,
    "[1] x",
    "{\"a\": [1}",
    "[{]}",
    "// c\n{}",
    "/* c */ {}",
};

TEST(JsonReader, AcceptsExactlyWhatTheDocumentParserAccepts) {
  for (std::string_view text : kTexts) EXPECT_EQ(readerAccepts(text), nlohmann::json::accept(text)) << "text: " << text;
}

TEST(JsonReader, ReadsTheSameKeysStringsAndWholeNumbers) {
  for (std::string_view text : kTexts) {
    if (!nlohmann::json::accept(text)) continue;
    JsonReader r(text);
    const nlohmann::json got = rebuild(r);
    // Checked before comparing, as a fault on the way would leave got incomplete.
    ASSERT_TRUE(r.finish()) << text;
    EXPECT_EQ(got, likeReader(nlohmann::json::parse(text))) << "text: " << text;
  }
}

TEST(JsonReader, AValueOfAnotherKindIsNotReadAndAFaultStopsEverything) {
  JsonReader r(R"({"n": "7", "s": 7, "list": [1, 2], "bad": [1,, 2], "after": 3})");
  ASSERT_TRUE(r.enterObject());
  std::string_view key;
  ASSERT_TRUE(r.nextKey(key));
  EXPECT_EQ(key, "n");
  JsonReader::Number n;
  // A read of the wrong kind leaves the value where it is, so the readString below still gets "7".
  EXPECT_FALSE(r.readNumber(n)) << "a string is not a number";
  std::string s;
  EXPECT_TRUE(r.readString(s));
  EXPECT_EQ(s, "7");
  ASSERT_TRUE(r.nextKey(key));
  EXPECT_FALSE(r.readString(s)) << "a number is not a string";
  EXPECT_FALSE(r.enterArray());
  // Both refused reads left the 7 unread; it has to be skipped before the next key can be read.
  r.skip();
  ASSERT_TRUE(r.nextKey(key));
  EXPECT_EQ(key, "list");
  r.skip();
  ASSERT_TRUE(r.nextKey(key));
  EXPECT_EQ(key, "bad");
  // The second comma in [1,, 2] is met inside this skip, which says nothing about it. The calls
  // below show that the fault stays, and "after" is never reached.
  r.skip();
  EXPECT_FALSE(r.nextKey(key)) << "nothing is read after a fault";
  EXPECT_EQ(r.peek(), JsonReader::Kind::Invalid);
  EXPECT_FALSE(r.finish());
}

}  // namespace

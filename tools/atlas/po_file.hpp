// Reading gettext .po files, the format translators and their tools use:
//
//   # a translator's comment
//   #, fuzzy
//   msgctxt "break_caption"
//   msgid "Time for a little break!"
//   msgstr "Zeit für eine kleine Pause!"
//
// Strings may go on over several quoted lines, which are joined; the escapes \n, \t,
// \" and \\ are understood. Plural forms are not: the game's texts have none.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace atlas {

struct PoEntry {
  std::string context;  // msgctxt, empty when the entry has none
  std::string id;       // msgid
  std::string str;      // msgstr
  bool fuzzy = false;   // "#, fuzzy": a translation still to be checked
  int line = 0;         // where the entry starts
};

struct PoFile {
  std::string label;  // how the file is named in messages
  int last_line = 0;
  std::map<std::string, std::string> header;  // "Language" -> "de", from the entry with an empty msgid
  std::vector<PoEntry> entries;               // in file order, without the header
};

// Parses .po text; a byte-order mark before the first line is skipped. Throws
// tools::RecipeError "LABEL:LINE: reason" for anything it cannot read: an unknown
// keyword, an unterminated string, an unknown escape, a msgstr without its msgid, a
// second entry for the same msgctxt and msgid, a charset other than UTF-8, a
// bidirectional control character (U+202A-U+202E, U+2066-U+2069) in a string.
PoFile parse_po(const std::string& text, const std::string& label);

}  // namespace atlas

/*
 * Turns the text of a .po file into a list of entries plus a map of header fields, going through
 * it once, line by line. Each keyword line opens or extends the current entry and picks the string
 * that later quoted lines are joined to; the entry is stored only when something after it, or the
 * end of the text, shows that it is complete. Quoted strings are unescaped and then searched for
 * bidirectional controls as they are read. The first problem stops the parse with a RecipeError,
 * so a caller never gets half a file.
 */
#include "po_file.hpp"

#include <cstdio>
#include <set>
#include <utility>

#include "recipe_reader.hpp"

namespace atlas {

namespace {

class PoParser {
 public:
  PoParser(const std::string& text, const std::string& label) : text_(text), label_(label) {}

  // Which string of the current entry was read last. The order checks rest on it: a msgstr is
  // accepted only after id, and an entry may be closed only after str.
  enum class Part { none, context, id, str };

  PoFile parse() {
    PoFile file;
    file.label = label_;
    std::set<std::pair<std::string, std::string>> seen;
    PoEntry entry;
    std::string* target = nullptr;  // the string a continuation line adds to
    Part last = Part::none;
    bool fuzzy_next = false;

    // Closes the current entry and resets the state for the next one; with no entry open it does
    // nothing, so it can be called at every possible boundary. The header is put in `seen` as
    // well, under two empty strings, so a second header is refused like any other repeated entry.
    const auto finish = [&] {
      if (last == Part::none) return;
      if (last != Part::str) fail(entry.line, "the entry has no msgstr");
      if (!seen.insert({entry.context, entry.id}).second) {
        fail(entry.line, entry.context.empty() ? "a second entry for msgid \"" + entry.id + "\""
                                               : "a second entry for msgctxt \"" + entry.context + "\"");
      }
      // Only an entry with neither msgid nor msgctxt is the header. An empty msgid below a msgctxt
      // is kept as an ordinary entry.
      if (entry.id.empty() && entry.context.empty()) {
        read_header(entry, file);
      } else {
        file.entries.push_back(entry);
      }
      entry = PoEntry{};
      target = nullptr;
      last = Part::none;
    };

    // A byte-order mark, which some editors put at the start of a UTF-8 file, is not text.
    std::size_t pos = text_.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    int line_number = 0;
    while (pos < text_.size()) {
      const std::size_t end = text_.find('\n', pos);
      std::string line = text_.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      pos = end == std::string::npos ? text_.size() : end + 1;
      ++line_number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t first = line.find_first_not_of(" \t");
      // A blank line does not end an entry; the next keyword, fuzzy mark or end of text does.
      if (first == std::string::npos) continue;
      line.erase(0, first);

      if (line[0] == '#') {
        if (line.rfind("#~", 0) == 0) continue;  // an obsolete entry kept by the tools
        // The mark stands above the entry it describes, so the entry before it is closed first and
        // the mark waits in fuzzy_next. A mark in the middle of an entry therefore fails for want
        // of a msgstr. Other comments leave the state alone, and a string may go on after them.
        if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) {
          finish();
          fuzzy_next = true;
        }
        continue;
      }
      if (line[0] == '"') {
        if (target == nullptr) fail(line_number, "a string that belongs to no msgctxt, msgid or msgstr");
        *target += unquote(line, line_number);
        // The joined string is searched, not just the new piece, because the three bytes of a
        // control could be split over two quoted lines.
        refuse_bidi_controls(*target, entry, last, line_number);
        continue;
      }
      // The keyword ends at a space or tab. With the quote directly after it, as in msgid"x", the
      // whole run is taken as one unknown keyword.
      const std::size_t space = line.find_first_of(" \t");
      const std::string keyword = line.substr(0, space);
      const std::string rest =
          space == std::string::npos ? std::string() : line.substr(line.find_first_not_of(" \t", space));
      if (keyword == "msgctxt") {
        finish();
        entry.line = line_number;
        entry.context = unquote(rest, line_number);
        target = &entry.context;
        last = Part::context;
        refuse_bidi_controls(*target, entry, last, line_number);
      } else if (keyword == "msgid") {
        // After a msgctxt the msgid belongs to the same entry, so nothing is closed. A msgid right
        // after another msgid does go through finish(), which reports the first one as having no
        // msgstr.
        if (last == Part::str || last == Part::id) finish();
        // With a msgctxt the entry's line is already set to that of the msgctxt and must stay;
        // without one the entry starts here.
        if (last == Part::none) entry.line = line_number;
        entry.id = unquote(rest, line_number);
        target = &entry.id;
        last = Part::id;
        refuse_bidi_controls(*target, entry, last, line_number);
      } else if (keyword == "msgstr") {
        // This also refuses a second msgstr in the same entry, since `last` is then str.
        if (last != Part::id) fail(line_number, "msgstr without a msgid before it");
        entry.str = unquote(rest, line_number);
        target = &entry.str;
        last = Part::str;
        refuse_bidi_controls(*target, entry, last, line_number);
      } else if (keyword == "msgid_plural" || keyword.rfind("msgstr[", 0) == 0) {
        fail(line_number, "plural forms are not used by the game's texts");
      } else {
        fail(line_number, "'" + keyword + "' is not a .po keyword (expected msgctxt, msgid or msgstr)");
      }
      if (keyword == "msgctxt" || (keyword == "msgid" && entry.context.empty())) {
        entry.fuzzy = fuzzy_next;
        fuzzy_next = false;
      }
      file.last_line = line_number;
    }
    finish();
    // Trailing blank and comment lines count too, so last_line + 1 is where a new entry would be
    // appended; localise() names that line when an entry is missing.
    file.last_line = line_number;
    return file;
  }

 private:
  [[noreturn]] void fail(int line, const std::string& reason) const {
    throw tools::RecipeError(label_ + ":" + std::to_string(line) + ": " + reason);
  }

  // The embedding, override and isolate controls of Unicode's bidirectional algorithm
  // (U+202A-U+202E, U+2066-U+2069) turn the text drawn around them: U+202E draws
  // "Deutsch" as "hcstueD". The texts are laid out from their letters and the language's
  // direction; a control in a translation is a mistake or a trick, and is refused with
  // the entry it is in. `text` is the string read so far, ending with line `line`'s part.
  void refuse_bidi_controls(const std::string& text, const PoEntry& entry, Part part, int line) const {
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
      // Plain char may be signed, and a byte such as 0xE2 would then be negative and never match,
      // hence the casts.
      const auto b0 = static_cast<unsigned char>(text[i]);
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      const auto b2 = static_cast<unsigned char>(text[i + 2]);
      if (b0 != 0xE2) continue;
      unsigned code = 0;
      // In UTF-8 these controls are three bytes beginning with E2. For example E2 80 AE gives
      // 0x202A + (0xAE - 0xAA) = 0x202E, and E2 81 A6 gives 0x2066.
      if (b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) code = 0x2000u + 0x2Au + (b2 - 0xAAu);
      if (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9) code = 0x2066u + (b2 - 0xA6u);
      if (code == 0) continue;
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", code);
      const char* keyword = part == Part::context ? "msgctxt" : part == Part::id ? "msgid" : "msgstr";
      // When the control is in the msgctxt itself, that name is left out of the message, so the
      // control is not printed along with it.
      const std::string which = entry.context.empty() || part == Part::context
                                    ? std::string()
                                    : "the entry msgctxt \"" + entry.context + "\": ";
      fail(line, which + keyword + " holds the bidirectional control character U+" + hex +
                     ", which would draw the text around it out of order; remove it");
    }
  }

  // The text of a quoted string that makes up the whole of `quoted`.
  std::string unquote(const std::string& quoted, int line) const {
    std::string trimmed = quoted;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.pop_back();
    // The length test catches a lone quote, which would otherwise count as both the opening and
    // the closing one.
    if (trimmed.size() < 2 || trimmed.front() != '"' || trimmed.back() != '"') {
      fail(line, "expected a string in double quotes");
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < trimmed.size(); ++i) {
      const char c = trimmed[i];
      // Two strings on one line, "a" "b", end up here as well: the outer quotes match, but the
      // inner ones are bare.
      if (c == '"') fail(line, "a double quote inside a string must be written \\\"");
      if (c != '\\') {
        out += c;
        continue;
      }
      // The backslash is the last character before the closing quote, so there is nothing for it
      // to escape. In "a\" the size is 4 and the backslash is at 2, and 2 + 2 >= 4.
      if (i + 2 >= trimmed.size()) fail(line, "the string ends in a lone backslash");
      const char e = trimmed[++i];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        default:
          fail(line, std::string("unknown escape \\") + e);
      }
    }
    return out;
  }

  // The header's msgstr holds one "Name: value" field per line, the line breaks coming from its \n
  // escapes. "Language: de" is stored as "Language" -> "de"; a line without a colon is skipped,
  // and a repeated name keeps its last value.
  void read_header(const PoEntry& entry, PoFile& file) const {
    std::size_t pos = 0;
    while (pos < entry.str.size()) {
      const std::size_t end = entry.str.find('\n', pos);
      const std::string field = entry.str.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      pos = end == std::string::npos ? entry.str.size() : end + 1;
      const std::size_t colon = field.find(':');
      if (colon == std::string::npos) continue;
      std::string value = field.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      file.header[field.substr(0, colon)] = value;
    }
    // A header that names no charset is accepted. Otherwise all that follows "charset=" (8
    // characters) must be one of the two spellings.
    if (auto it = file.header.find("Content-Type"); it != file.header.end()) {
      const std::size_t charset = it->second.find("charset=");
      if (charset != std::string::npos) {
        const std::string name = it->second.substr(charset + 8);
        if (name != "UTF-8" && name != "utf-8")
          fail(entry.line, "the charset is " + name + "; write the file in UTF-8");
      }
    }
  }

  // References, not copies: both strings must outlive the parser. parse_po() meets this by using a
  // temporary parser within one expression.
  const std::string& text_;
  const std::string& label_;
};

}  // namespace

PoFile parse_po(const std::string& text, const std::string& label) { return PoParser(text, label).parse(); }

}  // namespace atlas

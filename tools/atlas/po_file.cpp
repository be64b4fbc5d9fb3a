/*
 * Turns the text of a .po file into a PoFile in one pass over its lines. A single PoEntry is
 * filled as keywords arrive: `target` remembers which of its strings a following quoted line
 * extends, and `last` how far the entry has got. The closure `finish` checks and stores the entry
 * when the next one begins, when a fuzzy flag is met or when the text ends. An entry with neither
 * context nor id goes to read_header instead of the list. The first problem found throws, so a
 * partly read file is not returned.
 */
#include "po_file.hpp"

#include <set>
#include <utility>

#include "recipe_reader.hpp"

namespace atlas {

namespace {

// Holds references to the caller's text and label, so both must outlive the parser. parse_po
// creates and uses it within one expression.
class PoParser {
 public:
  PoParser(const std::string& text, const std::string& label) : text_(text), label_(label) {}

  PoFile parse() {
    PoFile file;
    file.label = label_;
    std::set<std::pair<std::string, std::string>> seen;
    PoEntry entry;
    std::string* target = nullptr;  // the string a continuation line adds to
    enum class Part { none, context, id, str } last = Part::none;
    bool fuzzy_next = false;

    // Closes the entry being collected and resets the state for the next one. Between entries it
    // does nothing, so calling it twice in a row does no harm.
    const auto finish = [&] {
      if (last == Part::none) return;
      if (last != Part::str) fail(entry.line, "the entry has no msgstr");
      // The key is the pair of context and id, so the same English text may stand under two
      // different contexts.
      if (!seen.insert({entry.context, entry.id}).second) {
        fail(entry.line, entry.context.empty() ? "a second entry for msgid \"" + entry.id + "\""
                                               : "a second entry for msgctxt \"" + entry.context + "\"");
      }
      if (entry.id.empty() && entry.context.empty()) {
        read_header(entry, file);
      } else {
        file.entries.push_back(entry);
      }
      entry = PoEntry{};
      target = nullptr;
      last = Part::none;
    };

    std::size_t pos = 0;
    int line_number = 0;
    while (pos < text_.size()) {
      const std::size_t end = text_.find('\n', pos);
      std::string line = text_.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      pos = end == std::string::npos ? text_.size() : end + 1;
      ++line_number;
      // With CRLF line ends the '\r' would stand after the closing quote, and unquote would refuse
      // the line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t first = line.find_first_not_of(" \t");
      if (first == std::string::npos) continue;
      line.erase(0, first);

      if (line[0] == '#') {
        if (line.rfind("#~", 0) == 0) continue;  // an obsolete entry kept by the tools
        if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) {
          // The flag belongs to the entry after it. Closing the previous one clears `target`, so a
          // quoted line right after the flag is refused instead of being joined to the old msgstr.
          finish();
          fuzzy_next = true;
        }
        continue;
      }
      if (line[0] == '"') {
        if (target == nullptr) fail(line_number, "a string that belongs to no msgctxt, msgid or msgstr");
        *target += unquote(line, line_number);
        continue;
      }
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
      } else if (keyword == "msgid") {
        // A msgid after a msgctxt continues that entry, which keeps the line of its msgctxt. After
        // a msgstr it opens a new entry; after another msgid, finish reports the missing msgstr.
        if (last == Part::str || last == Part::id) finish();
        if (last == Part::none) entry.line = line_number;
        entry.id = unquote(rest, line_number);
        target = &entry.id;
        last = Part::id;
      } else if (keyword == "msgstr") {
        if (last != Part::id) fail(line_number, "msgstr without a msgid before it");
        entry.str = unquote(rest, line_number);
        target = &entry.str;
        last = Part::str;
      } else if (keyword == "msgid_plural" || keyword.rfind("msgstr[", 0) == 0) {
        fail(line_number, "plural forms are not used by the game's texts");
      } else {
        fail(line_number, "'" + keyword + "' is not a .po keyword (expected msgctxt, msgid or msgstr)");
      }
      // The keyword that opens the entry takes the flag. After msgctxt "cat" the msgid must leave
      // it alone: fuzzy_next is already false by then and would wipe the mark.
      if (keyword == "msgctxt" || (keyword == "msgid" && entry.context.empty())) {
        entry.fuzzy = fuzzy_next;
        fuzzy_next = false;
      }
      file.last_line = line_number;
    }
    finish();
    // Counts blank and comment lines too, since localise reports a missing entry at the line after
    // this one.
    file.last_line = line_number;
    return file;
  }

 private:
  [[noreturn]] void fail(int line, const std::string& reason) const {
    throw tools::RecipeError(label_ + ":" + std::to_string(line) + ": " + reason);
  }

  // The text of a quoted string that makes up the whole of `quoted`.
  std::string unquote(const std::string& quoted, int line) const {
    std::string trimmed = quoted;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.pop_back();
    // The size test catches a lone quote, which would pass as both the opening and the closing
    // one.
    if (trimmed.size() < 2 || trimmed.front() != '"' || trimmed.back() != '"') {
      fail(line, "expected a string in double quotes");
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < trimmed.size(); ++i) {
      const char c = trimmed[i];
      if (c == '"') fail(line, "a double quote inside a string must be written \\\"");
      if (c != '\\') {
        out += c;
        continue;
      }
      // In "ab\" the backslash is at index 3 of 5 characters, so 3 + 2 >= 5 and the escape would
      // take the closing quote as its character.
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

  // Splits the header's msgstr at its newlines into "Name: value" fields, cutting at the first
  // colon so that the value may contain more. Fields without a colon are skipped, and a repeated
  // name keeps its last value. A header that names no charset is accepted.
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
    if (auto it = file.header.find("Content-Type"); it != file.header.end()) {
      const std::size_t charset = it->second.find("charset=");
      if (charset != std::string::npos) {
        const std::string name = it->second.substr(charset + 8);
        if (name != "UTF-8" && name != "utf-8")
          fail(entry.line, "the charset is " + name + "; write the file in UTF-8");
      }
    }
  }

  const std::string& text_;
  const std::string& label_;
};

}  // namespace

PoFile parse_po(const std::string& text, const std::string& label) { return PoParser(text, label).parse(); }

}  // namespace atlas

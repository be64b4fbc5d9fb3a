/*
 * Turns a script into lines, edits them at random and writes them back, or joins the head of one
 * script to the tail of another. Both entry points run splitLines, work on the strings, then call
 * joinLines, whose 0 means the result did not fit. A single generator, seeded by the caller,
 * passes through every helper, so adding or moving a draw changes what a given seed produces. The
 * helpers that build commands nest: a command asks for targets, a target for a selector or
 * coordinates.
 */
#include "script_mutator.h"

#include <algorithm>
#include <cstring>
#include <random>

// libFuzzer's own mutations; only called while fuzzing (the replay programs never mutate).
extern "C" __attribute__((weak)) std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size,
                                                              std::size_t maxSize);

namespace fuzz {

namespace {

using Rng = std::minstd_rand;

// Gives an index from 0 to n - 1. n must not be 0, since the remainder would be undefined.
std::size_t pick(Rng& rng, std::size_t n) { return static_cast<std::size_t>(rng() % n); }

// The result refers to an element of `v` or to `otherwise`, so both must outlive its use. An empty
// list uses up no draw.
const std::string& pickFrom(Rng& rng, const std::vector<std::string>& v, const std::string& otherwise) {
  return v.empty() ? otherwise : v[pick(rng, v.size())];
}

// Returns at least one line, an empty one for empty input, so callers can pick an index without
// checking.
std::vector<std::string> splitLines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // joinLines ends each line with a newline, so "a\nb\n" splits into "a", "b" and "". Keeping that
  // last piece would add a blank line on every round.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// Checks the size before writing, so a result that is too long leaves `out` untouched. The added
// final newline counts too: "a\nb" takes 4 bytes, not 3.
std::size_t joinLines(const std::vector<std::string>& lines, std::uint8_t* out, std::size_t maxSize) {
  std::string text;
  for (const auto& l : lines) text += l + '\n';
  if (text.size() > maxSize) return 0;
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

std::string someCoordinate(Rng& rng) {
  static const char* const kCoordinates[] = {"0", "1.5", "-3.2", "-8", "8.5", "4", "-1.6", "1e9", "-0.0"};
  return kCoordinates[pick(rng, std::size(kCoordinates))];
}

// Four draws in six select by name, and a quarter of the selectors get an index from 0 to 3, as in
// "name=Key[2]".
std::string someSelector(Rng& rng, const ScriptWords& w) {
  static const std::string kNone = "none";
  std::string s;
  switch (pick(rng, 6)) {
    case 0: s = "tag=" + pickFrom(rng, w.tags, kNone); break;
    case 1: s = "class=" + pickFrom(rng, w.classes, kNone); break;
    default: s = "name=" + pickFrom(rng, w.names, kNone); break;
  }
  if (pick(rng, 4) == 0) s += "[" + std::to_string(pick(rng, 4)) + "]";
  return s;
}

std::string someTarget(Rng& rng, const ScriptWords& w) {
  if (pick(rng, 3) == 0) return someCoordinate(rng) + "," + someCoordinate(rng);
  return someSelector(rng, w);
}

// Cases that share a return double the weight of that command: `frames`, `tap` and `drag` each
// come up 2 times in 16, `wait` once.
std::string someCommand(Rng& rng, const ScriptWords& w) {
  static const std::string kMenu = "MainMenu";
  static const std::string kMusic = "Music";
  static const char* const kFrameTimes[] = {"0.016666", "0.1", "0.5", "0.001", "0.25"};
  static const char* const kFrameCounts[] = {"1", "5", "30", "60", "200"};
  static const char* const kWaits[] = {"0.5", "1", "2.5", "4"};
  switch (pick(rng, 16)) {
    case 0: return std::string("dt ") + kFrameTimes[pick(rng, std::size(kFrameTimes))];
    case 1:
    case 2: return std::string("frames ") + kFrameCounts[pick(rng, std::size(kFrameCounts))];
    case 3: return std::string("wait ") + kWaits[pick(rng, std::size(kWaits))];
    case 4: return "press " + someCoordinate(rng) + " " + someCoordinate(rng);
    case 5: return "move " + someCoordinate(rng) + " " + someCoordinate(rng);
    case 6: return "release";
    case 7:
    case 8: return "tap " + someSelector(rng, w);
    case 9:
    case 10: return "drag " + someSelector(rng, w) + " to " + someTarget(rng, w) +
                    (pick(rng, 2) ? " " + std::to_string(1 + pick(rng, 30)) : std::string());
    case 11:
      return "hold " + someSelector(rng, w) + " to " + someTarget(rng, w) + " " + std::to_string(1 + pick(rng, 30));
    case 12: return "load " + pickFrom(rng, w.scenes, kMenu);
    case 13: return "pref " + pickFrom(rng, w.prefKeys, kMusic) + (pick(rng, 2) ? " yes" : " no");
    case 14: return pick(rng, 2) ? "dump" : "dump " + someSelector(rng, w);
    default: return pick(rng, 3) ? "solve" : "restart";
  }
}

// Changes one number or one name (what follows '=') inside the line.
bool changeWord(Rng& rng, std::string& line, const ScriptWords& w) {
  // "drag name=Key to 1.5,-8" offers name, Key, to, 1.5 and -8. An index such as "[2]" belongs to
  // the word before it and is lost when that word is replaced.
  std::vector<std::pair<std::size_t, std::size_t>> words;  // start, length
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t start = line.find_first_not_of(" ,=", i);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(line.find_first_of(" ,=", start), line.size());
    if (start > 0) words.emplace_back(start, end - start);  // never the command itself
    i = end;
  }
  if (words.empty()) return false;
  const auto [at, length] = words[pick(rng, words.size())];
  const std::string old = line.substr(at, length);
  std::string now;
  if (line[at - 1] == '=') {
    // Finds the key in front of '='. In "tap tag=Red", `at` is 8 and the last space is at 3, so
    // the key starts at 4 and has 8 - 1 - 4 = 3 letters: "tag".
    const std::size_t key = line.rfind(' ', at) == std::string::npos ? 0 : line.rfind(' ', at) + 1;
    const std::string by = line.substr(key, at - 1 - key);
    const auto& from = by == "tag" ? w.tags : by == "class" ? w.classes : w.names;
    now = pickFrom(rng, from, old);
  } else if (old.find_first_not_of("0123456789.-e+") == std::string::npos) {
    // Once "nan" or "inf" is in the line, its letters no longer pass the number test, so a later
    // change treats it as a plain word.
    static const char* const kNumbers[] = {"0",     "1",     "-1",  "2",   "0.5",   "1e-300",
                                           "1e300", "86400", "nan", "inf", "100000"};
    now = kNumbers[pick(rng, std::size(kNumbers))];
  } else {
    // Takes in every remaining word, even the `to` of a drag or a selector's key, so this branch
    // can also make lines that do not parse.
    now = pickFrom(rng, w.scenes, old);
  }
  line.replace(at, length, now);
  return true;
}

}  // namespace

std::size_t mutateScript(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                         const ScriptWords& words) {
  Rng rng(seed);
  // The weak symbol is null where libFuzzer is not linked in, hence the test before the call. In
  // that case the line edits below run instead.
  if (pick(rng, 10) == 0 && LLVMFuzzerMutate) return LLVMFuzzerMutate(data, size, maxSize);
  std::vector<std::string> lines = splitLines(data, size);
  const std::size_t changes = 1 + pick(rng, 2);  // libFuzzer itself makes several in a row
  for (std::size_t c = 0; c < changes; ++c) {
    // Drawn anew each round, because the round before may have changed the number of lines.
    const std::size_t at = pick(rng, lines.size());
    switch (pick(rng, 7)) {
      case 0:
      case 1: {
        // The extra 1 allows the end position, so a command can also be appended.
        const auto where = lines.begin() + static_cast<std::ptrdiff_t>(pick(rng, lines.size() + 1));
        lines.insert(where, someCommand(rng, words));
        break;
      }
      case 2: lines[at] = someCommand(rng, words); break;
      case 3:
        // The last remaining line stays, as `pick` could not choose from an empty list.
        if (lines.size() > 1) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      // The copy lands just before its original. Inserting a vector's own element is allowed by
      // the standard library.
      case 4: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]); break;
      case 5: std::swap(lines[at], lines[pick(rng, lines.size())]); break;
      // A line with nothing but its command stays as it is, so a round may change nothing.
      default: changeWord(rng, lines[at], words); break;
    }
  }
  // When the lines do not fit, `data` still holds the input, so the byte mutation starts from
  // intact text. Without libFuzzer the script is returned unchanged.
  if (const std::size_t n = joinLines(lines, data, maxSize)) return n;
  return LLVMFuzzerMutate ? LLVMFuzzerMutate(data, size, maxSize) : size;
}

// Either cut may fall at the start or the end, so the result can be one whole script, both in
// full, or nothing, which returns 0.
std::size_t crossOverScripts(const std::uint8_t* data1, std::size_t size1, const std::uint8_t* data2,
                             std::size_t size2, std::uint8_t* out, std::size_t maxOutSize, unsigned seed) {
  Rng rng(seed);
  const std::vector<std::string> first = splitLines(data1, size1);
  const std::vector<std::string> second = splitLines(data2, size2);
  const auto firstEnd = first.begin() + static_cast<std::ptrdiff_t>(pick(rng, first.size() + 1));
  std::vector<std::string> lines(first.begin(), firstEnd);
  lines.insert(lines.end(), second.begin() + static_cast<std::ptrdiff_t>(pick(rng, second.size() + 1)), second.end());
  if (lines.empty()) return 0;
  return joinLines(lines, out, maxOutSize);
}

}  // namespace fuzz

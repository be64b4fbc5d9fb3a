// A mutator for game-sim scripts that works on whole lines: it adds, replaces, removes,
// repeats and swaps commands, made from the language's own words and the names of the
// game (objects, tags, classes, scenes), and changes a number or a name inside a line.
// Most of what it makes parses, so the scripts reach the game; now and then it changes
// bytes instead, so the script parser's errors stay covered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct ScriptWords {
  std::vector<std::string> names;    // of objects
  std::vector<std::string> tags;
  std::vector<std::string> classes;  // behaviour classes
  std::vector<std::string> scenes;   // names, and some numbers of the scene list
  std::vector<std::string> prefKeys;
};

// Changes the script in place (up to `maxSize` bytes) and returns its new size.
std::size_t mutateScript(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                         const ScriptWords& words);
// The first lines of one script followed by the last lines of the other.
std::size_t crossOverScripts(const std::uint8_t* data1, std::size_t size1, const std::uint8_t* data2,
                             std::size_t size2, std::uint8_t* out, std::size_t maxOutSize, unsigned seed);

}  // namespace fuzz

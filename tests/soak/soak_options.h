// monkey-soak's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace soak {

struct Options {
  long long events = 1000000;
  std::uint64_t seed = 1;
  int jobs = 1;  // processes, each with its own seed (seed, seed + 1, ...) and share of the events
  long long replayFrom = -1;
  long long checkpointEvery = 10000;
  double eventTimeout = 60;  // seconds one event may take before it counts as a hang
  std::optional<std::string> contentDir;
};

inline constexpr const char* kUsage =
    "usage: monkey-soak [--events N] [--seed S] [--jobs J] [--replay-from K]\n"
    "                   [--checkpoint-every N] [--event-timeout SECONDS] [--content DIR]\n";

// The options, or a message saying what is wrong with the command line.
[[nodiscard]] std::variant<Options, std::string> parseOptions(int argc, char** argv);

// The options a replay of one job needs besides --seed and --events.
[[nodiscard]] std::string replayArguments(const Options& options);

}  // namespace soak

/*
 * Turns the command line into an Options value or a message, and turns Options back into the
 * arguments a replay needs. parseOptions starts from the defaults, takes the arguments as pairs of
 * name and value, and stops at the first fault. Its whole numbers go through one range-checked
 * reader.
 */
#include "soak_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace soak {

namespace {

std::optional<long long> whole(const std::string& s, long long lo, long long hi) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  // strtoll sets errno on overflow but doesn't clear it on success, so an old error would
  // otherwise reject a good number. "5x" is refused because end stops at the x.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace

std::variant<Options, std::string> parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") return std::string(kUsage);
    if (i + 1 >= argc) return a + " needs a value (or is unknown)\n" + kUsage;
    const std::string v = argv[++i];
    auto bad = [&](const char* what) { return a + ": expected " + what + ", got \"" + v + "\""; };
    if (a == "--events") {
      auto n = whole(v, 0, 1000000000000LL);
      if (!n) return bad("a whole number of events");
      o.events = *n;
    } else if (a == "--seed") {
      auto n = whole(v, 0, 1LL << 62);
      if (!n) return bad("a whole number");
      o.seed = static_cast<std::uint64_t>(*n);
    } else if (a == "--jobs") {
      auto n = whole(v, 1, 64);
      if (!n) return bad("a number of processes from 1 to 64");
      o.jobs = static_cast<int>(*n);
    } else if (a == "--replay-from") {
      auto n = whole(v, 0, 1000000000000LL);
      if (!n) return bad("an event number");
      o.replayFrom = *n;
    } else if (a == "--checkpoint-every") {
      auto n = whole(v, 1, 1000000000000LL);
      if (!n) return bad("a positive number of events");
      o.checkpointEvery = *n;
    } else if (a == "--event-timeout") {
      char* end = nullptr;
      const double t = std::strtod(v.c_str(), &end);
      // strtod accepts "inf" and "nan", and a NaN would pass the t < 0 test, so isfinite is
      // needed. Zero is accepted.
      if (v.empty() || *end != '\0' || !std::isfinite(t) || t < 0) return bad("a number of seconds");
      o.eventTimeout = t;
    } else if (a == "--content") {
      o.contentDir = v;
    } else {
      return "unknown option " + a + "\n" + kUsage;
    }
  }
  // Checked after the loop so that the two options may come in either order.
  if (o.replayFrom >= 0 && o.jobs != 1) return std::string("--replay-from replays one seed: use --jobs 1");
  return o;
}

std::string replayArguments(const Options& options) {
  std::string out;
  // A value equal to the default is left out, since the replay starts from the same defaults.
  if (options.checkpointEvery != Options{}.checkpointEvery)
    out += "--checkpoint-every " + std::to_string(options.checkpointEvery);
  if (options.contentDir) out += (out.empty() ? "" : " ") + std::string("--content ") + *options.contentDir;
  return out;
}

}  // namespace soak

#include "platform/headless/headless_services.h"

#include <cstdio>

namespace headless {

void HeadlessAudio::play(const std::string& clip, float) {
  if (!paused_) keepIf(keep_, played, clip);
}

std::string MemoryPreferences::get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

void MemoryPreferences::set(std::string_view key, std::string_view value) { values_[std::string(key)] = std::string(value); }

void StderrDiagnostics::warn(std::string_view message) {
  keepIf(keep_, warnings, message);
  if (!print_) return;
  const std::string line = "warning: " + std::string(message) + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::uint64_t SeededRandom::next() noexcept {
  // splitmix64
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

int SeededRandom::range(int lo, int hi) {
  if (hi <= lo) return lo;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  // Rejection keeps the draw uniform.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do r = next();
  while (r >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

void HeadlessAds::initialize(const std::string& gameId, bool) {
  initialized_ = true;
  keepIf(keep_, initializedWith, gameId);
}

bool HeadlessAds::isReady(const std::string&) {
  ++readyQueries;
  switch (mode_) {
    case Mode::Ready: return initialized_;
    case Mode::Never: return false;
    case Mode::After: return initialized_ && elapsed_ + 1e-9 >= after_;
  }
  return false;
}

std::optional<game::AdContent> HeadlessAds::placementContent(const std::string& placement) {
  if (!isReady(placement)) return std::nullopt;
  return game::AdContent{game::AdContent::Kind::ShowAd, placement};
}

void EventRecorder::emit(const engine::Event& event) {
  if (out_) *out_ << engine::toJsonLine(event) << '\n';
  keepIf(keep_, events, event);
}

std::vector<engine::Event> EventRecorder::ofType(const std::string& type) const {
  std::vector<engine::Event> out;
  for (const auto& e : events)
    if (e.type == type) out.push_back(e);
  return out;
}

}  // namespace headless

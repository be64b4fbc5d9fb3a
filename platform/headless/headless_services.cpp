/*
 * Records service calls in lists for later reading and prints events until the stream first fails;
 * the stored reason then blocks further output while recording goes on.
 */
#include "platform/headless/headless_services.h"

#include <cerrno>
#include <cstring>

namespace headless {

void HeadlessAudio::play(const std::string& clip, float) {
  if (!paused_) keepIf(keep_, played, clip);
}

void HeadlessAds::initialize(const std::string& gameId, bool) {
  initialized_ = true;
  keepIf(keep_, initializedWith, gameId);
}

bool HeadlessAds::isReady(const std::string&) {
  // Counts placementContent() calls too, since they ask here.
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
  if (out_ && outputError_.empty()) {
    // Cleared so that checkOutput() cannot report a stale error left by some earlier call.
    errno = 0;
    *out_ << engine::toJsonLine(event) << '\n';
    unflushed_ = true;
    checkOutput();
  }
  keepIf(keep_, events, event);
}

bool EventRecorder::flush() {
  if (out_ && unflushed_ && outputError_.empty()) {
    errno = 0;
    out_->flush();
    unflushed_ = false;
    // A buffered line may fail only now, so an emit() without an error does not yet prove that its
    // line was written.
    checkOutput();
  }
  return outputError_.empty();
}

void EventRecorder::checkOutput() {
  if (*out_) return;
  outputError_ = errno != 0 ? std::strerror(errno) : "the stream refused them";
}

// Under Keep::None emit() stores nothing, so it leaves no events to find here.
std::vector<engine::Event> EventRecorder::ofType(const std::string& type) const {
  std::vector<engine::Event> out;
  for (const auto& e : events)
    if (e.type == type) out.push_back(e);
  return out;
}

}  // namespace headless

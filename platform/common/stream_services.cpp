/*
 * Writes events and errors as whole lines; the scene hook runs before the stream check, so it
 * works with no output stream.
 */
#include "platform/common/stream_services.h"

namespace platform {

void PrintedEvents::emit(const engine::Event& event) {
  if (onScene_ && event.type == "scene") onScene_(event.fields.value("name", std::string()));
  if (!out_) return;
  const std::string line = engine::toJsonLine(event) + '\n';
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

void printError(const std::string& text) {
  const std::string line = text + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace platform

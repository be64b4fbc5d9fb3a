/*
 * Keeping and printing are independent: a kept message has no "warning: " prefix and is stored
 * even when printing is off.
 */
#include "platform/common/stderr_diagnostics.h"

#include <cstdio>

namespace platform {

void StderrDiagnostics::warn(std::string_view message) {
  keepIf(keep_, warnings, message);
  if (!print_) return;
  const std::string line = "warning: " + std::string(message) + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace platform

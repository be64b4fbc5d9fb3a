// The diagnostic channel on standard error ("warning: ..." a line), and kept for a test
// to read unless told to keep none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/services.h"
#include "platform/common/keep.h"

namespace platform {

class StderrDiagnostics final : public engine::Diagnostics {
 public:
  explicit StderrDiagnostics(bool print = true, Keep keep = Keep::All) : print_(print), keep_(keep) {}
  void warn(std::string_view message) override;
  std::vector<std::string> warnings;

 private:
  bool print_;
  Keep keep_;
};

}  // namespace platform

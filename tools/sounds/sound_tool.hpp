// The sound-tool command line program.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace sound {

// Returns the process exit code. Arguments exclude the program name.
int run_sound_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sound

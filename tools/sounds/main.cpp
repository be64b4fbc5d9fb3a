/*
 * Hands the arguments, without the program name, to run_sound_tool.
 */
#include <iostream>

#include "sound_tool.hpp"

int main(int argc, char** argv) {
  return sound::run_sound_tool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

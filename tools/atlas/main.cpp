/*
 * Hands the arguments after the program name to run_atlas_tool and exits with its result.
 */
#include <iostream>

#include "atlas_builder.hpp"

int main(int argc, char** argv) {
  return atlas::run_atlas_tool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

// libFuzzer's cross-over for the targets whose inputs are JSON: a part of one input
// put into the other where a value of its kind fits (see json_mutator.h).
#include <cstddef>
#include <cstdint>

#include "json_mutator.h"

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data1, std::size_t size1,
                                                 const std::uint8_t* data2, std::size_t size2, std::uint8_t* out,
                                                 std::size_t maxOutSize, unsigned seed) {
  return fuzz::crossOverJson(data1, size1, data2, size2, out, maxOutSize, seed);
}

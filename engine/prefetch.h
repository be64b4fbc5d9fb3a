// Asks for the memory of an object or component a few steps ahead in a pass over a list,
// so that its cache line is on its way by the time the pass gets there: the objects lie
// apart on the heap and a pass over many of them waits on memory.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

inline constexpr std::size_t kPrefetchAhead = 8;

template <class T>
void prefetchAhead(const std::vector<T>& list, std::size_t i, const void* (*pick)(const T&)) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  if (i + kPrefetchAhead < list.size())
    if (const void* p = pick(list[i + kPrefetchAhead])) __builtin_prefetch(p);
#else
  (void)list, (void)i, (void)pick;
#endif
}

}  // namespace engine

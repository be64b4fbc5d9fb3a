// Asks for the memory of an object or component a few steps ahead in a pass over a list,
// so that its cache line is on its way by the time the pass gets there: the objects lie
// apart on the heap and a pass over many of them waits on memory.
#pragma once

#include <cstddef>

namespace engine {

inline constexpr std::size_t kPrefetchAhead = 8;

// `list` holds `count` entries; a pass takes their start and count once, so that what it
// stores cannot make the compiler read them again.
template <class T>
void prefetchAhead(const T* list, std::size_t count, std::size_t i, const void* (*pick)(const T&)) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  // A prefetch never faults, so a null pick (a component an entry lacks) needs no test.
  if (i + kPrefetchAhead < count) __builtin_prefetch(pick(list[i + kPrefetchAhead]));
#else
  (void)list, (void)count, (void)i, (void)pick;
#endif
}

}  // namespace engine

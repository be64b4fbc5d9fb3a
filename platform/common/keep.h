// Whether a service keeps what it saw for a test to read, or only passes it on: a long
// run (game-sim, a soak, the window) must not grow with every sound, line and event.
#pragma once

#include <utility>
#include <vector>

namespace platform {

enum class Keep { All, None };

// Appends `item` to `list` when the service keeps what it saw.
template <class T, class U>
void keepIf(Keep keep, std::vector<T>& list, U&& item) {
  if (keep == Keep::All) list.emplace_back(std::forward<U>(item));
}

}  // namespace platform

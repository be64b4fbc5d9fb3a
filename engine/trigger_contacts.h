// The trigger contacts of a frame: which pairs of colliders overlap now that did not in
// the last frame. Colliders are known by their places in the world's collider list, which
// hold until the next scene load (the list only grows, in scene order).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/components.h"
#include "engine/game_object.h"
#include "engine/trigger_grid.h"

namespace engine {

// A set of contacts with open addressing, rebuilt each frame: a lookup is a few steps
// through one flat array, and filling it allocates nothing once it has grown. A contact
// is its two places packed lower first; 0 is no contact. Emptying it clears just the
// slots it filled, as long as its size stays.
class ContactSet {
 public:
  [[nodiscard]] static std::uint64_t key(std::uint32_t a, std::uint32_t b) noexcept {
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
  }
  // Empties the set, with room for `count` keys.
  void reset(std::size_t count);
  void clear() {
    slots_.clear();
    filled_.clear();
  }
  [[nodiscard]] bool contains(std::uint64_t key) const noexcept {
    if (slots_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slot(key);; i = (i + 1) & mask) {
      if (slots_[i] == key) return true;
      if (slots_[i] == 0) return false;
    }
  }
  // Adds a key not yet in the set; reset() made room for it.
  void insert(std::uint64_t key) noexcept {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot(key);
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = key;
    filled_.push_back(static_cast<std::uint32_t>(i));
  }

 private:
  [[nodiscard]] std::size_t slot(std::uint64_t key) const noexcept {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  std::vector<std::uint64_t> slots_;
  std::vector<std::uint32_t> filled_;  // the slots holding a key
  unsigned shift_ = 60;
};

class TriggerContacts {
 public:
  using Colliders = std::vector<std::pair<GameObject*, Collider*>>;
  using Contact = std::pair<std::uint32_t, std::uint32_t>;  // places in the collider list, lower first

  // The contacts that begin this frame among the enabled colliders of active objects, in
  // scene order of the first collider, then of the second. Valid until the next call.
  const std::vector<Contact>& begin(const Colliders& colliders);
  // Forgets the last frame's contacts (a new scene's colliders are all new).
  void clear() { previous_.clear(); }

 private:
  TriggerGrid grid_;
  std::vector<std::uint32_t> place_;  // each shape's place in the collider list
  ContactSet previous_;               // the pairs that overlapped in the last frame
  ContactSet current_;
  std::vector<std::uint64_t> freshKeys_;
  std::vector<Contact> fresh_;
};

}  // namespace engine

#include "engine/trigger_contacts.h"

#include <algorithm>

#include "engine/prefetch.h"

namespace engine {

void ContactSet::reset(std::size_t count) {
  unsigned bits = 4;
  while ((std::size_t{1} << bits) < 2 * count) ++bits;
  if (slots_.size() == std::size_t{1} << bits) {
    for (const std::uint32_t i : filled_) slots_[i] = 0;
  } else {
    slots_.assign(std::size_t{1} << bits, 0);
  }
  filled_.clear();
  shift_ = 64 - bits;
}

const std::vector<TriggerContacts::Contact>& TriggerContacts::begin(const Colliders& colliders) {
  const std::size_t count = colliders.size();
  const std::pair<GameObject*, Collider*>* const list = colliders.data();
  place_.resize(count);
  std::uint32_t* place = place_.data();
  std::uint32_t placed = 0;
  const auto& pairs = grid_.find(count, [&](std::size_t k, TriggerGrid::Shape& shape) {
    prefetchAhead<std::pair<GameObject*, Collider*>>(list, count, k,
                                                     [](const auto& e) -> const void* { return e.second; });
    const auto [object, c] = list[k];
    if (!c->enabled || !object->activeInHierarchy()) return false;
    shape = colliderShape(*c, object->position().xy());
    place[placed++] = static_cast<std::uint32_t>(k);
    return true;
  });
  // A pair that did not overlap in the last frame is a new contact.
  freshKeys_.clear();
  current_.reset(pairs.size());
  for (auto [i, j] : pairs) {
    const std::uint64_t key = ContactSet::key(place_[i], place_[j]);
    if (!previous_.contains(key)) freshKeys_.push_back(key);
    current_.insert(key);
  }
  std::swap(previous_, current_);
  // The list holds the colliders in scene order, so a key (lower place first) sorts as
  // the pair of objects does.
  std::sort(freshKeys_.begin(), freshKeys_.end());
  fresh_.clear();
  for (const std::uint64_t key : freshKeys_)
    fresh_.emplace_back(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key & 0xFFFFFFFFu));
  return fresh_;
}

}  // namespace engine

// The game's own services, which the engine carries to behaviours without knowing what
// they are: the composition root puts in one object per type, a behaviour looks it up by
// that type (`world().service<AdRequests>()`). A service with a clock of its own is
// advanced by the world at the start of every frame.
#pragma once

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// A game service that keeps time: the world advances it by each frame's time, before
// anything else in the frame.
class Clocked {
 public:
  virtual ~Clocked() = default;
  virtual void tick(double dt) = 0;
};

class GameServices {
 public:
  // Offers `service` under type T (give T explicitly to offer it as a base or as const).
  // It must outlive every world built with these services. The first one offered under
  // a type is the one found.
  template <class T>
  GameServices& provide(T& service) {
    slots_.push_back({key<T>(), const_cast<std::remove_const_t<T>*>(&service)});
    if constexpr (std::is_base_of_v<Clocked, T> && !std::is_const_v<T>) {
      Clocked* clock = &service;  // advanced once however many types it is offered under
      if (std::find(clocks_.begin(), clocks_.end(), clock) == clocks_.end()) clocks_.push_back(clock);
    }
    return *this;
  }
  // Makes a T that these services (and their copies) own and returns it, not yet offered.
  template <class T, class... Args>
  T& own(Args&&... args) {
    auto made = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *made;
    owned_.push_back(std::move(made));
    return ref;
  }
  // The service offered under exactly T (const included), or null.
  template <class T>
  [[nodiscard]] T* find() const noexcept {
    for (const Slot& s : slots_)
      if (s.key == key<T>()) return static_cast<T*>(s.service);
    return nullptr;
  }
  // Advances every clocked service.
  void tick(double dt) const {
    for (Clocked* c : clocks_) c->tick(dt);
  }

 private:
  struct Slot {
    const void* key;
    void* service;
  };
  // One address per type, the same in every file of the program.
  template <class T>
  static const void* key() noexcept {
    static const char k = 0;
    return &k;
  }

  std::vector<Slot> slots_;
  std::vector<Clocked*> clocks_;
  std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace engine

// The level completion controllers: every frame each tests its level's goal flags; from
// the first frame they are all set it runs its completion sequence once: the victory
// sound, the overlay copy after the overlay delay, the next scene after the next-scene
// delay. The twenty named controllers are one-line types of this template; their
// descriptions (goals, sound, order, delays, target) are the whole difference.
//
// The sequence runs once per level: starting it again on every passing frame would
// stack one more overlay copy on every frame of the last second.
#pragma once

#include <span>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "navigation/transitions.h"
#include "sound/sound_on_enable.h"

namespace game {

// One goal: the flag of the first behaviour of class T on the controller's object or
// its active descendants; false when there is none.
struct Goal {
  bool (*met)(const engine::GameObject& root);
};

template <class T, bool T::*Flag>
inline constexpr Goal goal{[](const engine::GameObject& root) {
  const T* g = root.behaviourInChildren<T>();
  return g != nullptr && g->*Flag;
}};

enum class VictorySound {
  WinMusicBelow,        // a WinMusic on the controller's object or an active descendant
  WinMusicOnSelf,       // a WinMusic on the controller's own object
  ChildrenSoundOnSelf,  // a ChildrenSound on the controller's own object
  AudioSourceOnSelf,    // the audio source on the controller's own object
};

enum class StepOrder {
  SoundFirst,  // sound, overlay routine, next-scene routine
  SoundLast,   // overlay routine, next-scene routine, sound
};

struct CompletionSpec {
  std::span<const Goal> goals;
  VictorySound sound;
  StepOrder order;
  double overlayDelay;
  double nextSceneDelay;
  SceneTarget target;
  const char* overlayField;  // "EndScene", or "endScene" in the pizza levels
};

// `Self` is the named controller: `class Win final : public CompletionController<Win, kWin> {};`
template <class Self, const CompletionSpec& S>
class CompletionController : public engine::Behaviour {
 public:
  engine::ObjectRef EndScene;  // the overlay template

  static void reflect(engine::Fields<Self>& f) { f.field(S.overlayField, &CompletionController::EndScene); }

  void onUpdate() override { Win(); }

  // The goal test and, on success, the completion sequence.
  void Win() {
    if (complete_) return;
    for (const Goal& g : S.goals)
      if (!g.met(object())) return;
    if (S.order == StepOrder::SoundFirst) {
      if (!enableSound()) return;  // without its sound this level never completes
      startRoutines();
    } else {
      startRoutines();
      (void)enableSound();
    }
  }

  [[nodiscard]] bool complete() const noexcept { return complete_; }

 private:
  engine::Routine overlayRoutine() {  // _endScene (_EndScene in the pizza levels)
    co_await engine::waitSeconds(S.overlayDelay);
    spawnOverlay(*this, EndScene, S.overlayField);
  }

  void startRoutines() {
    complete_ = true;
    startRoutine(overlayRoutine());
    startRoutine(delayedSceneChange(world(), S.nextSceneDelay, S.target));  // Next (MainMenu in pizza)
  }

  bool enableSound() {
    switch (S.sound) {
      case VictorySound::WinMusicBelow:
        return enable(object().template behaviourInChildren<WinMusic>());
      case VictorySound::WinMusicOnSelf:
        return enable(object().template behaviour<WinMusic>());
      case VictorySound::ChildrenSoundOnSelf:
        return enable(object().template behaviour<ChildrenSound>());
      case VictorySound::AudioSourceOnSelf: {
        auto* a = require(object().audio(), "audio source");
        if (!a) return false;
        a->setEnabled(true);
        return true;
      }
    }
    return false;
  }

  bool enable(engine::Behaviour* sound) {
    auto* s = require(sound, "victory sound");
    if (!s) return false;
    s->setEnabled(true);
    return true;
  }

  bool complete_ = false;
};

}  // namespace game

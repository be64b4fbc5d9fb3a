// The level completion controllers: every frame each tests its level's goal flags; from
// the first frame they are all set it runs its completion sequence once: the victory
// sound, the overlay copy after the overlay delay, the next scene after the next-scene
// delay. The twenty named controllers are one-line types of this template; their
// descriptions (goals, sound, order, delays, target) are the whole difference.
//
// The sequence runs once per level: starting it again on every passing frame would
// stack one more overlay copy on every frame of the last second.
//
// In the frame the sequence begins (the frame the victory sound starts) the controller
// also enables the level's Celebration, if it has one, gives the level's star on its
// chooser card, and the last level of a chain gives that mini-game's sticker.
#pragma once

#include <span>
#include <type_traits>
#include <utility>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "mechanics/celebration.h"
#include "navigation/chains.h"
#include "navigation/stickers.h"
#include "navigation/transitions.h"
#include "sound/sound_on_enable.h"

namespace game {

// One goal: the flag of the first behaviour of class T on the controller's object or
// its active descendants; false when there is none.
struct Goal {
  bool (*met)(const engine::GameObject& root);
};

// `goal<BoxOne, &BoxOne::rightOne>`; the flag may also belong to a base of T.
template <class T, auto Flag>
  requires std::is_same_v<decltype(std::declval<const T&>().*Flag), const bool&>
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

// Where the goal test runs. With `Win` the controller has a public operation `Win()`
// that holds the goal test and the completion sequence, and its every-frame callback
// only calls it (the winter levels).
enum class EntryPoint {
  EveryFrame,
  Win,
};

struct CompletionPlan {
  std::span<const Goal> goals;
  VictorySound sound;
  StepOrder order;
  double overlayDelay;
  double nextSceneDelay;
  LevelExit exit;            // the next scene, the level's star, the sticker the last level of a chain gives
  const char* overlayField;  // "EndScene", or "endScene" in the pizza levels
  EntryPoint entry = EntryPoint::EveryFrame;
};

// `Self` is the named controller:
//   inline constexpr Goal kFruitGoals[] = {goal<one, &one::rightOne>, ...};
//   inline constexpr CompletionPlan kWin{kFruitGoals, VictorySound::WinMusicBelow, StepOrder::SoundFirst,
//                                        4, 5, exitOf("FruitLevel", 1), "EndScene"};
//   class Win final : public CompletionController<Win, kWin> {};
// A winter controller adds `EntryPoint::Win` after the overlay field name.
template <class Self, const CompletionPlan& S>
class CompletionController : public engine::Behaviour {
 public:
  engine::ObjectRef EndScene;  // the overlay template

  static void reflect(engine::Fields<Self>& f) { f.field(S.overlayField, &CompletionController::EndScene); }

  void onUpdate() override {
    if constexpr (S.entry == EntryPoint::Win)
      Win();
    else
      completeWhenGoalsMet();
  }

  // The goal test and, on success, the completion sequence (winter levels only).
  void Win()
    requires(S.entry == EntryPoint::Win)
  {
    completeWhenGoalsMet();
  }

  // True from the frame in which the completion sequence began.
  [[nodiscard]] bool complete() const noexcept { return complete_; }

 private:
  void completeWhenGoalsMet() {
    if (complete_) return;
    // Looked up afresh every frame: a goal on an object deactivated meanwhile no longer counts.
    for (const Goal& g : S.goals)
      if (!g.met(object())) return;
    if (S.order == StepOrder::SoundFirst) {
      if (!enableSound()) return;  // without its sound this level never completes
      startRoutines();
    } else {
      startRoutines();
      (void)enableSound();  // the routines already run: the level completes without music
    }
  }

  // The end overlay, `overlayDelay` after the level is complete.
  engine::Routine overlayRoutine() {
    co_await engine::waitSeconds(S.overlayDelay);
    spawnOverlay(*this, EndScene, S.overlayField);
  }

  void startRoutines() {
    complete_ = true;
    startRoutine(overlayRoutine());
    startRoutine(delayedSceneChange(world(), S.nextSceneDelay, S.exit.next));  // Next (MainMenu in pizza)
    celebrate();
  }

  // Beside the level's end, not part of it: neither can stop the sequence.
  void celebrate() {
    if (auto* c = object().template behaviourInChildren<Celebration>()) c->setEnabled(true);
    if constexpr (S.exit.chain != nullptr) stickers::awardStar(world(), S.exit.chain, S.exit.level);
    if constexpr (S.exit.sticker != nullptr) stickers::award(world(), S.exit.sticker);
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
        engine::AudioSource* a = object().audio();
        if (!a) return reportMissingSound();
        a->setEnabled(true);  // laid out disabled and set to play when enabled
        return true;
      }
    }
    return false;
  }

  bool enable(engine::Behaviour* sound) {
    if (!sound) return reportMissingSound();
    sound->setEnabled(true);
    return true;
  }

  // A level without its sound meets its goals again on every frame; one report is enough.
  bool reportMissingSound() {
    if (!soundReported_) reportMissing("victory sound");
    soundReported_ = true;
    return false;
  }

  bool complete_ = false;
  bool soundReported_ = false;
};

}  // namespace game

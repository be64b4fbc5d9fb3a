// A wrong answer of a grown-up question: every press plays `source` and shows the mark
// `obj` for 0.5 s. Each press hides the mark 0.5 s after itself, so pressing again
// while the mark shows does not make it last longer.
#pragma once

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/object_ref.h"
#include "engine/registry.h"
#include "engine/routine.h"

namespace game {

class AnswerWrong final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  engine::ObjectRef obj;    // the mark: an object with a sprite renderer
  engine::SoundRef source;  // the wrong-answer sound

  static void reflect(engine::Fields<AnswerWrong>& f) {
    f.field("obj", &AnswerWrong::obj).field("source", &AnswerWrong::source);
  }

  // Hides the mark while the question waits.
  void onStart() override;
  void onPointerDown() override;

  static constexpr double kMarkSeconds = 0.5;

 private:
  engine::Routine _chrest();  // hides the mark after kMarkSeconds
  // The mark's sprite renderer, reported as missing when there is none.
  engine::SpriteRenderer* mark() const;
};

}  // namespace game

// A behaviour that carries one of its level's goal flags, read without changing it: the
// demonstration hand stops showing moves once every goal of the level is met.
#pragma once

namespace game {

class LevelGoal {
 public:
  virtual ~LevelGoal() = default;
  // The goal flag as the level's completion controller reads it.
  [[nodiscard]] virtual bool goalMet() const noexcept = 0;

 protected:
  LevelGoal() = default;
  LevelGoal(const LevelGoal&) = default;
  LevelGoal& operator=(const LevelGoal&) = default;
};

}  // namespace game

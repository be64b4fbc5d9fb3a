// The one question every catching rule of the mini-games answers from its own rule: does
// this target take this picture? A rule asks it itself when a picture touches a target;
// the demonstration hand asks it to find a right move and the answer to a wrong drop to
// tell a wrong target from a right one, so that neither keeps a copy of the rules.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class CatchRule {
 public:
  virtual ~CatchRule() = default;
  // True when this rule catches `picture` as its collider touches `target`'s. A rule that
  // sits on a picture answers for its own picture only, one on a target for its own target.
  [[nodiscard]] virtual bool takes(engine::GameObject& picture, engine::GameObject& target) const = 0;

 protected:
  CatchRule() = default;
  CatchRule(const CatchRule&) = default;
  CatchRule& operator=(const CatchRule&) = default;
};

}  // namespace game

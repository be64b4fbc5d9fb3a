#include "mechanics/poke_reaction.h"

#include "engine/components.h"
#include "engine/game_object.h"

namespace game {

namespace {

// Starts the clip on the object and on each active part beneath it that holds the clip,
// so that a picture drawn from several shapes (a tree's crown) moves as one. A poke
// during the clip lets it play on; the sound answers every poke.
int playOnParts(engine::GameObject& o, const std::string& clip) {
  if (!o.activeInHierarchy()) return 0;
  int played = 0;
  if (engine::AnimationPlayer* a = o.animation()) {
    for (const std::string& held : a->clips) {
      if (held != clip) continue;
      played += a->play(clip) ? 1 : 0;
      break;
    }
  }
  for (engine::GameObject* c : o.children()) played += playOnParts(*c, clip);
  return played;
}

}  // namespace

void PokeReaction::onPointerDown() {
  if (playOnParts(object(), clip) == 0) reportMissing("animation player with clip \"" + clip + "\"");
  auto* s = require(sound, "sound");
  if (!s) return;
  s->play();
}

}  // namespace game

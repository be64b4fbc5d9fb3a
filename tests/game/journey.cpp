/*
 * Drives one headless simulator through the game and records a state hash at named points. The
 * trip taps a button, waits, then compares the current scene with the one it expects and loads
 * that scene directly if the tap did not lead there. Stages pile up in the player in trip order,
 * while events are read from the simulator on request.
 */
#include "journey.h"

#include "engine/scene_data.h"
#include "navigation/chains.h"

namespace gametest {

Player::Player(const gameprobe::GameContent& content, std::uint64_t seed, std::string start)
    : sim_(gameprobe::quietSimulator(content, seed, std::move(start))) {}

std::string Player::sceneName() const {
  const engine::SceneDef* s = sim_->world().currentScene();
  return s ? s->name : std::string();
}

// Goes through the simulator's command runner, as a script's tap would; a value returned by run
// counts as failure.
bool Player::tap(const std::string& name) {
  engine::GameObject* o = sim_->byName(name);
  if (!o || !o->activeInHierarchy()) return false;
  scripting::Command c;
  c.kind = scripting::Command::Kind::Tap;
  c.selector = scripting::Selector{scripting::Selector::By::Name, name, 0, false};
  c.hasSelector = true;
  return !sim_->run(c).has_value();
}

void Player::enter(const std::string& target) {
  sim_->loadNow(target);
  sim_->frames(1);
}

// True means the level had something to move, not that it was won, since the result of solve is
// ignored. The wait often ends in the next scene, so a "played" stage may hash that one.
bool Player::playLevel() {
  if (gameprobe::movablePictures(sim_->world()).empty()) return false;
  sim_->solve();
  sim_->waitSeconds(6);
  return true;
}

void Player::mark(const std::string& label) {
  stages_.push_back({label, sceneName(), gameprobe::stateHash(sim_->world())});
}

std::vector<std::string> Player::events(bool withTimes) const {
  std::vector<std::string> out;
  for (const auto& e : sim_->events().events) {
    std::string line = e.type + " " + e.fields.dump();
    if (withTimes) line += " @" + std::to_string(e.frame) + " " + std::to_string(e.time);
    out.push_back(std::move(line));
  }
  return out;
}

void journey(Player& p) {
  p.sim().setDt(1.0 / 60.0);
  p.sim().frames(2);
  p.mark("main menu");
  // Sound off and on again, the store page, a question panel (drawn at random).
  for (const char* button : {"button_audio", "button_audio", "button_rate", "button_info"})
    if (p.tap(button)) p.mark(std::string("tapped ") + button);
  // Loads the menu afresh so that nothing the taps opened is left when the start button is tapped.
  p.enter("MainMenu");
  if (p.tap("button_start")) p.sim().waitSeconds(1.2);
  if (p.sceneName() != "Choose") p.enter("Choose");
  p.mark("chooser");
  for (const game::Chain& chain : game::kChains) {
    if (p.sceneName() != "Choose") p.enter("Choose");
    if (p.tap(chain.button)) p.sim().waitSeconds(1.2);
    const auto levels = chain.levelScenes();
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const engine::SceneDef* level = p.sim().catalogue().byName(levels[i]);
      if (!level) continue;
      // Waiting out level 1 may already have brought level 2, which is then played as it stands;
      // it is loaded only when the game is elsewhere.
      if (p.sceneName() != level->name) p.enter(levels[i]);
      const std::string label = std::string(chain.button) + " level " + std::to_string(i + 1);
      p.mark(label);
      if (p.playLevel()) p.mark(label + " played");
    }
  }
  if (p.sceneName() != "Choose") p.enter("Choose");
  if (p.tap("MainMenu")) p.sim().waitSeconds(1.2);
  p.mark("back");
}

}  // namespace gametest

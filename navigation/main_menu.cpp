#include "navigation/main_menu.h"

#include <string>

#include "engine/game_object.h"
#include "engine/world.h"
#include "game_settings/settings_service.h"
#include "navigation/gate_question.h"
#include "navigation/scenes.h"
#include "navigation/transitions.h"

namespace game {

namespace {

// True when the panel has a "button_rate" among its descendants, shown or not.
bool holdsStoreAnswer(const engine::GameObject& panel) {
  for (const engine::GameObject* c : panel.children())
    if (c->name() == "button_rate" || holdsStoreAnswer(*c)) return true;
  return false;
}

// The way to the chooser: the start button starts its routine first, then shows the overlay, so a
// missing overlay still leaves for the chooser.
constexpr Transition kLevelMenu{1.0, scenes::kChoose, LeaveOrder::RoutineFirst, "EndScene"};
}  // namespace

void MainMenu::onStart() {
  if (object().name() == "button_info" && settingsOf(world()).storeUrl().empty() && leadsToStore()) {
    object().setActive(false);  // no store page for this device: no rate button at all
    return;
  }
  if (object().name() != "button_audio") return;
  showSoundState(soundOn(world().preference(kMusicKey)));
}

void MainMenu::onPointerDown() {
  auto* s = require(source, "source");
  if (!s) return;
  s->play();
}

void MainMenu::onClick() {
  const std::string& name = object().name();
  if (name == "button_start")
    start();
  else if (name == "button_info")
    showQuestion();
  else if (name == "button_rate")
    rate();
  else if (name == "button_audio")
    toggleSound();
}

void MainMenu::start() { leaveScene(*this, EndScene, kLevelMenu); }

void MainMenu::showQuestion() {
  if (objects.empty() || GateQuestion::resting(world())) return;
  const int i = world().randomRange(0, static_cast<int>(objects.size()));
  auto* panel = require(objects[static_cast<std::size_t>(i)], "objects element");
  if (!panel) return;
  // Every answer of the panel shows again, also one that hid itself the last time.
  for (engine::GameObject* answer : panel->children()) answer->setActive(true);
  panel->setActive(true);  // earlier panels stay as they are
  if (auto* question = panel->behaviour<GateQuestion>()) question->ask();
}

void MainMenu::rate() {
  const std::string& url = settingsOf(world()).storeUrl();
  if (!url.empty()) world().openUrl(url);
}

bool MainMenu::leadsToStore() const {
  if (objects.empty()) return false;
  for (const engine::ObjectRef& ref : objects) {
    const engine::GameObject* panel = world().find(ref);
    if (!panel || !holdsStoreAnswer(*panel)) return false;
  }
  return true;
}

void MainMenu::toggleSound() {
  const bool on = !soundOn(world().preference(kMusicKey));
  world().setPreference(kMusicKey, on ? "yes" : "no");  // stored before anything can fail
  showSoundState(on);
}

void MainMenu::showSoundState(bool on) {
  auto* onPicture = require(audioOn, "audioOn");
  if (!onPicture) return;
  onPicture->setActive(on);
  auto* offPicture = require(audioOff, "audioOff");
  if (!offPicture) return;
  offPicture->setActive(!on);
  world().setAudioPaused(!on);
}

}  // namespace game

// The main menu's buttons. Each of the four carries its own MainMenu and acts by the
// name of its object:
//
//   "button_start"  shows the overlay and enters "Choose" 1 s later
//   "button_info"   shows one of its question panels, chosen at random, with every
//                   answer in it shown again; nothing while the gate rests
//   "button_rate"   opens this device's store page (the address comes from the settings)
//   "button_audio"  turns all sound on or off and remembers the choice as "Music"
//
// Every press plays `source`. The audio button also applies the stored choice when the
// menu starts: the menu is the one place where that choice reaches the audio. Where the
// device has no store page, an information button whose every panel leads to the store
// (the rate button) hides itself when the menu starts.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class MainMenu final : public engine::Behaviour {
 public:
  [[nodiscard]] bool isButton() const noexcept override { return true; }
  engine::SoundRef source;     // played on every press
  engine::ObjectRef audioOn;   // the audio button's picture while sound is on
  engine::ObjectRef audioOff;  // ... and while it is off
  engine::ObjectRef EndScene;  // the overlay template of the start button
  engine::ObjectList objects;  // the information button's question panels

  static void reflect(engine::Fields<MainMenu>& f) {
    f.field("source", &MainMenu::source)
        .field("audioOn", &MainMenu::audioOn)
        .field("audioOff", &MainMenu::audioOff)
        .field("EndScene", &MainMenu::EndScene)
        .field("objects", &MainMenu::objects);
  }

  void onStart() override;
  void onPointerDown() override;
  void onClick() override;

  // The stored "Music" value and what it means: only "no" turns sound off.
  static constexpr const char* kMusicKey = "Music";
  [[nodiscard]] static bool soundOn(const std::string& stored) noexcept { return stored != "no"; }

 private:
  void start();
  void showQuestion();
  void rate();
  // True when every panel of `objects` holds a "button_rate".
  [[nodiscard]] bool leadsToStore() const;
  void toggleSound();
  // Shows the picture of the state, hides the other, then sets the audio switch.
  void showSoundState(bool on);
};

}  // namespace game

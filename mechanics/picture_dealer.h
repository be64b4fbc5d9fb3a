// The picture dealers of the feeding and the winter games: on creation they give each
// object of `G_objects` a different picture drawn at random from `S_objects`;
// `TakeList[i]` keeps the 1-based number of the picture object i received (0 for an
// object that received none).
//
// With fewer pictures than objects the first objects each get a different picture and
// the rest keep the pictures the scene gave them: drawing on for a picture nobody has
// would never end. An object without a sprite renderer ends the dealing there.
#pragma once

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/registry.h"

namespace game {

class PictureDealer : public engine::Behaviour {
 public:
  engine::ObjectList G_objects;  // the objects that receive a picture, in order
  engine::SpriteList S_objects;  // the pictures to deal
  engine::IntList TakeList;      // after dealing: the picture number each object got

  void onCreate() override;

 protected:
  template <class T>
  static void reflectDealer(engine::Fields<T>& f) {
    f.field("G_objects", &PictureDealer::G_objects)
        .field("S_objects", &PictureDealer::S_objects)
        .field("TakeList", &PictureDealer::TakeList);
  }

 private:
  int randomNumber = 0;  // the number drawn last
};

}  // namespace game

// The running game: the current scene's objects, the frame loop (see frame_order.h),
// routines, the primary pointer, trigger contacts and the services behaviours use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/draw_list.h"
#include "engine/draw_list_builder.h"
#include "engine/events.h"
#include "engine/frame_order.h"
#include "engine/game_object.h"
#include "engine/game_services.h"
#include "engine/keys.h"
#include "engine/routine.h"
#include "engine/services.h"
#include "engine/trigger_contacts.h"

namespace engine {

class SceneCatalogue;
struct ClassInfo;
struct ObjectDef;
struct SceneDef;

// The services a world is built with; all outlive it.
struct Services {
  AudioOutput& audio;
  PreferenceStore& prefs;
  LinkOpener& links;
  DebugLog& log;
  Diagnostics& diag;
  RandomSource& random;
  EventSink& events;
  // The game's own services (kept by copy: a copy shares what they own).
  GameServices game;
};

class World {
 public:
  World(const SceneCatalogue& catalogue, const Services& services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- the frame
  // Runs one frame of dt seconds (clamped to kMaxFrameTime).
  void step(double dt);
  [[nodiscard]] double time() const noexcept { return time_; }
  [[nodiscard]] double deltaTime() const noexcept { return dt_; }
  [[nodiscard]] long long frame() const noexcept { return frame_; }
  [[nodiscard]] Phase phase() const noexcept { return phase_; }

  // ---- scenes: a load asked for now is applied at the start of the next frame
  void loadScene(std::string_view name);
  void loadScene(int buildIndex);
  // How many scenes are loaded at once (the game loads one at a time).
  [[nodiscard]] int loadedSceneCount() const noexcept { return current_ ? 1 : 0; }
  [[nodiscard]] const SceneDef* currentScene() const noexcept { return current_; }
  [[nodiscard]] const SceneCatalogue& catalogue() const noexcept { return catalogue_; }

  // ---- objects
  [[nodiscard]] GameObject* find(ObjectRef ref) const noexcept;
  [[nodiscard]] AudioSource* findAudio(SoundRef ref) const noexcept;
  // Objects of the running scene in scene order (templates excluded).
  [[nodiscard]] std::vector<GameObject*> objects() const;
  // A copy of `original` and everything beneath it, at its world position, with no parent.
  GameObject* spawn(const GameObject& original);
  // The object (with everything beneath it) survives later scene loads.
  void keepAcrossLoads(GameObject& object);
  void setActive(GameObject& object, bool on);
  void setEnabled(Behaviour& behaviour, bool on);
  // No further callback reaches it, from this moment; its routines end.
  void destroy(Behaviour& behaviour);
  void startRoutine(Behaviour& owner, Routine routine);
  // Routines still alive (waiting), for tests.
  [[nodiscard]] std::size_t routineCount() const noexcept;
  // The earliest game time at which a routine waiting for seconds resumes, if any; lets
  // a platform sleep while nothing moves and still wake in time.
  [[nodiscard]] std::optional<double> nextRoutineDeadline() const noexcept;
  // True while a routine waits for the next frame or for the end of one.
  [[nodiscard]] bool routineWaitsForFrame() const noexcept;
  // True while an animation plays or a rigid body falls: the picture is changing.
  [[nodiscard]] bool animating() const noexcept;
  // True when a scene load is waiting for the next frame.
  [[nodiscard]] bool loadPending() const noexcept { return request_.pending; }
  // A scene change is on its way (a delayed change has begun its wait): nothing new
  // should start in this scene. Cleared as the next load is applied.
  void markLeaving() noexcept { leaving_ = true; }
  [[nodiscard]] bool leaving() const noexcept { return leaving_ || request_.pending; }

  // ---- services, each reported as an event
  void playSound(AudioSource& source);
  void setAudioPaused(bool paused);
  [[nodiscard]] bool audioPaused() const { return services_.audio.paused(); }
  void log(std::string_view line);
  [[nodiscard]] std::string preference(std::string_view key) const;
  void setPreference(std::string_view key, std::string_view value);
  // Opens the address when the game's link check (a LinkCheck service) passes it; false
  // (and a warning) otherwise.
  bool openUrl(const std::string& url);
  [[nodiscard]] int randomRange(int lo, int hi);
  // The game service offered under type T (engine/game_services.h), or null.
  template <class T>
  [[nodiscard]] T* service() const noexcept {
    return services_.game.find<T>();
  }
  void warn(std::string_view message) const;
  void emit(std::string type, nlohmann::json fields);
  void animationStarted(AnimationPlayer& player);

  // ---- the primary pointer, in world coordinates; events take effect in the next frame
  void pointerDown(int finger, Vec2 at);
  void pointerMove(int finger, Vec2 at);
  void pointerUp(int finger, Vec2 at);
  // A lost release (touch cancelled, window hidden): releases without a click.
  void pointerCancel();
  // The finger the game moves itself (a tapped picture carried to the place tapped, a tap
  // chosen with the keys): it presses, drags and releases as a child's finger does, and
  // a scene load lets it go.
  static constexpr int kGameFinger = 1 << 30;
  [[nodiscard]] bool pointerHeld() const noexcept { return primary_ >= 0; }
  // The finger that holds the pointer, -1 when none does.
  [[nodiscard]] int pointerFinger() const noexcept { return primary_; }
  [[nodiscard]] Vec2 pointerPosition() const noexcept { return pointer_; }
  // The pointer as a world point at the camera's depth.
  [[nodiscard]] Vec3 pointerWorldPoint() const noexcept { return {pointer_.x, pointer_.y, kCameraZ}; }
  [[nodiscard]] GameObject* pressedObject() const noexcept { return find(pressed_); }
  // The frame in which the primary pointer last went down (-1 before the first press).
  [[nodiscard]] long long pressFrame() const noexcept { return pressFrame_; }
  // The topmost active object whose collider holds the point; with `ignoring`, the
  // topmost apart from that object and what is beneath it (what lies under a cover).
  [[nodiscard]] GameObject* hitTest(Vec2 at, const GameObject* ignoring = nullptr) const;

  // ---- keys: a key pressed now is seen in the next frame, from its pointer phase on
  void keyDown(Key key);
  // The keys pressed for this frame, in order.
  [[nodiscard]] const std::vector<Key>& keysPressed() const noexcept { return keys_; }

  // ---- drawing
  [[nodiscard]] const DrawList& drawList() const noexcept { return drawList_; }
  // The language whose texts are drawn (engine/language.h); "en" until set.
  [[nodiscard]] const std::string& language() const noexcept { return drawList_.language; }
  // Draws the texts in `code` from the next frame on; an event when it changes.
  void setLanguage(const std::string& code);
  // Draws the animation clips with less motion (engine/animation.h: calmed) or not, from
  // this frame's drawing on; their timings, and what waits for them, stay.
  void setLessMotion(bool on) noexcept { drawList_.lessMotion = on; }
  [[nodiscard]] bool lessMotion() const noexcept { return drawList_.lessMotion; }

  static constexpr float kCameraZ = -10.0f;

 private:
  struct RoutineEntry;
  struct PointerEvent {
    enum class Kind { Down, Move, Up, Cancel } kind;
    int finger;
    Vec2 at;
  };
  struct LoadRequest {
    bool pending = false;
    std::string name;
    int index = -1;
  };

  struct ObjectParts;

  void applyLoad();
  void instantiate(const SceneDef& scene);
  // Object creation from a scene file and copying share these two: a new object with its
  // components, listed; a behaviour put on it.
  GameObject* addObject(const ObjectParts& parts, bool isTemplate);
  Behaviour& attach(GameObject& object, std::unique_ptr<Behaviour> behaviour, const ClassInfo* cls);
  GameObject* createObject(const ObjectDef& def, bool isTemplate);
  void applyFields(Behaviour& b, const struct BehaviourDef& def, const std::vector<GameObject*>& objects,
                   const std::vector<GameObject*>& templates);
  GameObject* cloneTree(const GameObject& src, GameObject* parent, std::unordered_map<ObjectId, ObjectId>& map);
  void remapRefs(GameObject& root, const std::unordered_map<ObjectId, ObjectId>& map);
  void createBehaviours(GameObject& root);
  void playOnEnable(GameObject& root);
  void flushStarts();
  void runPointer();
  void releasePointer(bool click);
  void runTriggers();
  void runUpdate();
  void runBodiesAndAnimations();
  void runRoutines(Phase phase);
  void buildDrawList();
  void sweep();
  void cancelRoutines(const Behaviour& owner);
  void cancelRoutinesBelow(GameObject& root);
  void destroyObject(GameObject& object);
  void dispatch(GameObject& object, void (Behaviour::*callback)());
  void renumber();
  void syncLists();

  const SceneCatalogue& catalogue_;
  Services services_;
  const SceneDef* current_ = nullptr;
  LoadRequest request_;
  bool leaving_ = false;

  std::vector<std::unique_ptr<GameObject>> objects_;    // scene order
  std::vector<std::unique_ptr<GameObject>> templates_;  // overlay templates of the scene
  std::unordered_map<ObjectId, GameObject*> byId_;
  ObjectId nextId_ = 1;

  // The objects that each pass of the frame visits, with their components, in scene
  // order. Components and behaviours are fixed when an object is made and objects_ only
  // grows until the next load, so the lists are extended by syncLists() at the start of a pass;
  // a pass then reads only what it needs instead of every object.
  struct Moved {
    GameObject* object;
    RigidBody* body;
    AnimationPlayer* animation;
  };
  std::vector<std::pair<GameObject*, Collider*>> withCollider_;
  std::vector<Behaviour*> updated_;  // every behaviour of the listed objects, in order
  std::vector<Moved> moved_;
  std::vector<DrawnObject> drawn_;
  std::size_t listed_ = 0;  // objects_[0, listed_) are in the lists above

  std::vector<RoutineEntry> routines_;
  unsigned long long phaseStamp_ = 0;
  bool startsPending_ = false;
  bool sweepPending_ = false;

  std::vector<PointerEvent> pointerQueue_;
  std::vector<Key> keyQueue_;
  std::vector<Key> keys_;
  int primary_ = -1;
  Vec2 pointer_;
  ObjectRef pressed_;
  long long pressFrame_ = -1;

  TriggerContacts contacts_;

  double time_ = 0;
  double dt_ = 0;
  long long frame_ = 0;
  Phase phase_ = Phase::SceneLoad;
  DrawList drawList_;
  DrawListBuilder drawBuilder_;
};

}  // namespace engine

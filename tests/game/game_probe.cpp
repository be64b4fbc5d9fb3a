/*
 * Loads the game's content into one bundle, starts simulators on it, and answers questions about
 * scenes, objects and states for the checks. A bundle has to come from a successful loadGame
 * before quietSimulator can use it, because the catalogue is filled in only there. States are
 * compared by hashing each object's JSON description in turn.
 */
#include "game_probe.h"

#include <cstdlib>

#include "apps/common/game_setup.h"
#include "platform/headless/simulator.h"
#include "scripting/object_description.h"

namespace gameprobe {

std::variant<std::unique_ptr<GameContent>, std::string> loadGame(const std::optional<std::string>& dir) {
  auto content = std::make_unique<GameContent>();
  game::registerGame(content->registry);
  // GAME_TEST_CONTENT points the checks at another content folder (a scene set being
  // drafted, a reduced copy that shows a fault).
  const char* env = std::getenv("GAME_TEST_CONTENT");
  // A folder passed by the caller wins over the environment, and an empty variable counts as
  // unset.
  content->dir = game::findContentDir(dir ? dir : env && *env ? std::optional<std::string>(env) : std::nullopt);
  auto loaded = game::loadGameContent(content->dir, content->registry);
  // Returning here destroys the partly filled bundle, so callers get complete content or a
  // message.
  if (auto* e = std::get_if<std::string>(&loaded)) return *e;
  content->catalogue = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
  auto settings = game::loadGameSettings(std::nullopt, content->dir);
  if (auto* e = std::get_if<std::string>(&settings)) return *e;
  content->settings = std::get<game::Settings>(settings);
  return content;
}

std::unique_ptr<headless::Simulator> quietSimulator(const GameContent& content, std::uint64_t seed, std::string start) {
  headless::SimOptions options;
  options.seed = seed;
  options.start = std::move(start);
  options.printWarnings = false;
  return std::make_unique<headless::Simulator>(*content.catalogue, content.registry, content.settings, options);
}

// One live, enabled behaviour that follows the pointer is enough, but the object must also be
// active and have an enabled collider.
bool canBeMoved(engine::GameObject& object) {
  const engine::Collider* c = object.collider();
  if (!object.activeInHierarchy() || !c || !c->enabled) return false;
  for (const auto& b : object.behaviours())
    if (!b->destroyed() && b->enabled() && b->movesWithPointer()) return true;
  return false;
}

std::vector<engine::GameObject*> movablePictures(const engine::World& world) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* o : world.objects())
    if (canBeMoved(*o)) out.push_back(o);
  return out;
}

// Works by exclusion: a new scene that is not a level must be named here, or `levels` will include
// it.
bool isLevel(const engine::SceneDef& scene) {
  return scene.name != "MainMenu" && scene.name != "Choose" && scene.name != "Info";
}

// The pointers lead into the catalogue, which must outlive the result.
std::vector<const engine::SceneDef*> levels(const engine::SceneCatalogue& catalogue) {
  std::vector<const engine::SceneDef*> out;
  for (const auto& s : catalogue.scenes())
    if (isLevel(s)) out.push_back(&s);
  return out;
}

// Passing an earlier result as `h` continues that hash: "a" and then "b" gives the same value as
// "ab".
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h) noexcept {
  for (const char c : bytes) {
    // Without the cast, a negative char would be sign-extended and flip the upper bits too.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

namespace {

// Removes what a random deal of pictures changes: the picture shown, and the fields that
// hold pictures or the numbers of the pictures dealt.
void dropPictures(engine::GameObject& o, nlohmann::json& j) {
  j.erase("sprite");
  // Pairs JSON entries with behaviours by index, so both must be in the same order.
  auto& behaviours = j["behaviours"];
  for (std::size_t i = 0; i < behaviours.size() && i < o.behaviours().size(); ++i)
    for (const auto& f : o.behaviours()[i]->classInfo().fields)
      if (f.type == engine::FieldType::Sprite || f.type == engine::FieldType::Sprites ||
          f.type == engine::FieldType::Ints)
        behaviours[i]["fields"].erase(f.name);
}

}  // namespace

// Object order counts: the same objects listed differently give another hash.
std::uint64_t stateHash(const std::vector<engine::GameObject*>& objects, HashScope scope) {
  std::uint64_t h = fnv1a("state");
  for (engine::GameObject* o : objects) {
    nlohmann::json j = scripting::describeObject(*o);
    if (scope == HashScope::Layout) dropPictures(*o, j);
    h = fnv1a(j.dump(), h);
    h = fnv1a("\n", h);
  }
  return h;
}

std::uint64_t stateHash(const engine::World& world, HashScope scope) {
  std::uint64_t h = stateHash(world.objects(), scope);
  // With no current scene, the result equals the hash of the objects alone.
  if (const engine::SceneDef* s = world.currentScene()) h = fnv1a(s->name, h);
  return h;
}

}  // namespace gameprobe

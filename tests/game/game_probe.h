// What the whole-game checks, the monkey soak and the fuzzers share: the game's own
// content loaded once, the pictures a child can move, the level scenes, and a hash of
// the running scene's state.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "game_settings/settings.h"
#include "engine/world.h"
#include "platform/headless/simulator.h"

namespace gameprobe {

// The game's registry, scenes and settings.
struct GameContent {
  engine::Registry registry;
  std::unique_ptr<engine::SceneCatalogue> catalogue;
  game::Settings settings;
  std::string dir;  // the content folder it came from
};

// Loads the content folder `dir` (else $GAME_TEST_CONTENT, else the checkout's own); the error message
// (file, place, reason) when it does not load.
[[nodiscard]] std::variant<std::unique_ptr<GameContent>, std::string> loadGame(
    const std::optional<std::string>& dir = std::nullopt);

// The game as the checks play it, from `start` (a scene name or build index), its
// warnings kept off the output.
[[nodiscard]] std::unique_ptr<headless::Simulator> quietSimulator(const GameContent& content, std::uint64_t seed = 1,
                                                                  std::string start = "MainMenu");

// True for a picture the child can drag right now: active, with an enabled collider
// and a live behaviour that moves with the pointer.
[[nodiscard]] bool canBeMoved(engine::GameObject& object);
[[nodiscard]] std::vector<engine::GameObject*> movablePictures(const engine::World& world);

// Menus and screens are not levels: "MainMenu", "Choose" and "Info".
[[nodiscard]] bool isLevel(const engine::SceneDef& scene);
[[nodiscard]] std::vector<const engine::SceneDef*> levels(const engine::SceneCatalogue& catalogue);

// What a state hash covers.
enum class HashScope {
  Everything,  // name, tag, active flag, parent, position, picture, behaviours and their fields
  Layout,      // the same without pictures and picture lists (which a random deal changes)
};

// FNV-1a over the canonical description of `objects`, in the order given.
[[nodiscard]] std::uint64_t stateHash(const std::vector<engine::GameObject*>& objects,
                                      HashScope scope = HashScope::Everything);
// The same for every object of the running scene, survivors included.
[[nodiscard]] std::uint64_t stateHash(const engine::World& world, HashScope scope = HashScope::Everything);

// 64-bit FNV-1a, continued from `h`.
[[nodiscard]] std::uint64_t fnv1a(std::string_view bytes, std::uint64_t h = 14695981039346656037ULL) noexcept;

}  // namespace gameprobe

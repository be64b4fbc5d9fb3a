// The state hash that the determinism checks compare must see every part of the state
// it claims to cover, or those checks would pass on states that differ.
#include <functional>

#include <gtest/gtest.h>

#include "game_probe.h"
#include "platform/headless/simulator.h"

namespace gametest {
namespace {

// Gives the hash one plain field and one picture list to see. Both are registered in reflect, so
// scene JSON can set them by name.
struct Probe final : engine::Behaviour {
  int count = 1;
  engine::SpriteList pictures;
  static void reflect(engine::Fields<Probe>& f) { f.field("count", &Probe::count).field("pictures", &Probe::pictures); }
};

// Object a carries all that the changes below touch: a position, a picture and a Probe. The JSON
// leaves out count, so it stays at its default of 1 until a change makes it 2.
constexpr const char* kScene = R"({"objects": [
  {"name": "a", "position": [1, 2], "sprite": {"sprite": "apple"}, "behaviours": [{"class": "Probe", "pictures": ["cat"]}]},
  {"name": "b", "position": [-1, 0], "sprite": {"sprite": "pear"}}]})";

struct Game {
  engine::Registry registry;
  std::unique_ptr<engine::SceneCatalogue> catalogue;
  std::unique_ptr<headless::Simulator> sim;
  // Registers Probe before loading, because the scene names that class. The two known paths are
  // served from memory and any other gives nullopt. If the catalogue does not load, std::get
  // throws std::bad_variant_access.
  Game() {
    registry.add<Probe>("Probe");
    engine::ContentSource src;
    src.read = [](const std::string& rel) -> std::optional<std::string> {
      if (rel == "scenes/scenes.json") return R"({"scenes": [{"index": 0, "name": "S", "file": "s.json"}]})";
      if (rel == "scenes/s.json") return std::string(kScene);
      return std::nullopt;
    };
    auto loaded = engine::SceneCatalogue::load(src, registry);
    catalogue = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
    headless::SimOptions options;
    options.start = "S";
    sim = std::make_unique<headless::Simulator>(*catalogue, registry, game::Settings{}, options);
    sim->frames(1);
  }
  engine::GameObject& a() { return *sim->byName("a"); }
};

TEST(StateHash, SeesEveryChangeItCovers) {
  struct Change {
    const char* what;
    std::function<void(engine::GameObject&)> apply;
    // False for the two picture changes, which Layout leaves out.
    bool layoutSeesIt;
  };
  const Change changes[] = {
      {"moved by 1e-4", [](engine::GameObject& o) { o.setPosition(o.position() + engine::Vec3{1e-4f, 0, 0}); }, true},
      {"deactivated", [](engine::GameObject& o) { o.setActive(false); }, true},
      {"another picture", [](engine::GameObject& o) { o.sprite()->sprite = "plum"; }, false},
      {"a field changed", [](engine::GameObject& o) { o.behaviour<Probe>()->count = 2; }, true},
      {"a picture list changed", [](engine::GameObject& o) { o.behaviour<Probe>()->pictures.push_back({"dog"}); }, false},
      {"a behaviour disabled", [](engine::GameObject& o) { o.behaviour<Probe>()->setEnabled(false); }, true},
  };
  Game reference;
  const auto everything = gameprobe::stateHash(reference.sim->world());
  const auto layout = gameprobe::stateHash(reference.sim->world(), gameprobe::HashScope::Layout);
  EXPECT_EQ(gameprobe::stateHash(Game().sim->world()), everything) << "the same state hashes the same";
  for (const Change& c : changes) {
    // A fresh game for each change keeps them from adding up, and no frame runs before hashing, so
    // a difference comes from the change alone.
    Game g;
    c.apply(g.a());
    EXPECT_NE(gameprobe::stateHash(g.sim->world()), everything) << c.what;
    // Checks both directions: after "another picture" the Layout hash must stay equal (false
    // matches false), after "moved by 1e-4" it must differ (true matches true).
    EXPECT_EQ(gameprobe::stateHash(g.sim->world(), gameprobe::HashScope::Layout) != layout, c.layoutSeesIt) << c.what;
  }
}

}  // namespace
}  // namespace gametest

/*
 * Writes a scene as JSON text, serves it from memory and runs it in a world. The constructor
 * registers Wanderer first, because the scene names that class, then hands the text to the
 * catalogue through a ContentSource and builds the world from the loaded catalogue. From then on
 * Wanderer moves the pictures as the world steps and tallies the contacts they enter.
 */
#include "stress_scene.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/scene_catalogue.h"
#include "platform/common/seeded_random.h"
#include "platform/headless/headless_services.h"
#include "platform/headless/service_bundle.h"

namespace bench {

void Wanderer::onUpdate() {
  // Two radians a second: at 1/60 s a frame turns by 1/30, so steps of 0.05 trace a circle of
  // radius 1.5.
  phase += static_cast<float>(world().deltaTime()) * 2.0f;
  engine::Vec3 p = object().position();
  p.x += std::cos(phase) * 0.05f;
  p.y += std::sin(phase) * 0.05f;
  object().setPosition(p);
}

void Wanderer::onTriggerEnter(engine::Collider& other) {
  (void)other;
  ++entered;
}

std::string stressSceneText(int count) {
  nlohmann::json objects = nlohmann::json::array();
  // A fixed seed, so that runs with the same count compare the same scene.
  platform::SeededRandom rng(9);
  // A picture covers 0.36 square units; each has 1.44 of the area.
  const float side = std::sqrt(static_cast<float>(count)) * 1.2f;
  for (int i = 0; i < count; ++i) {
    nlohmann::json o;
    o["name"] = "p" + std::to_string(i);
    o["position"] = {static_cast<float>(rng.range(0, 10000)) / 10000.0f * side - side / 2,
                     static_cast<float>(rng.range(0, 10000)) / 10000.0f * side - side / 2};
    o["sprite"] = {{"sprite", "apple"}, {"size", {0.6, 0.6}}, {"order", i % 4}};
    o["collider"] = {{"shape", i % 2 ? "circle" : "box"}, {"radius", 0.3}, {"size", {0.6, 0.6}}, {"trigger", i % 3 == 0}};
    // Pictures of different phase move in different directions; all in step, they would keep their
    // distances and no new contact would begin.
    o["behaviours"] = nlohmann::json::array({{{"class", "Wanderer"}, {"phase", static_cast<float>(i % 17)}}});
    objects.push_back(o);
  }
  return nlohmann::json{{"objects", objects}}.dump();
}

// Members are destroyed last to first, so the world goes before the catalogue it was built from.
struct StressWorld::Parts : headless::HeadlessServices {
  engine::Registry registry;
  std::string scene;
  std::unique_ptr<engine::SceneCatalogue> catalogue;
  std::unique_ptr<engine::World> world;
};

StressWorld::StressWorld(int count) : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  p.registry.add<Wanderer>("Wanderer");
  p.scene = stressSceneText(count);
  engine::ContentSource src;
  src.displayPrefix = "stress/";
  src.read = [&p](const std::string& rel) -> std::optional<std::string> {
    if (rel == "scenes/scenes.json") return R"({"scenes": [{"index": 0, "name": "stress", "file": "s.json"}]})";
    if (rel == "scenes/s.json") return p.scene;
    return std::nullopt;
  };
  auto loaded = engine::SceneCatalogue::load(src, p.registry);
  if (auto* e = std::get_if<engine::ContentError>(&loaded)) {
    std::cerr << "stress scene: " << e->message << '\n';
    std::abort();
  }
  p.catalogue = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
  p.world = std::make_unique<engine::World>(
      *p.catalogue, p.services());
  p.world->loadScene(0);
  p.world->step(1.0 / 60);
}

// Defined here, where Parts is complete, as unique_ptr needs to delete it.
StressWorld::~StressWorld() = default;

engine::World& StressWorld::world() noexcept { return *parts_->world; }

}  // namespace bench

#include "fast_path_fixture.h"

#include <nlohmann/json.hpp>

namespace benchtest {

std::vector<std::pair<std::string, std::string>> entries;

Fixture::Fixture() : HeadlessServices(5) {
  entries.clear();
  registry.add<Toucher>("Toucher");
  registry.add<Carried>("Carried");
  registry.add<Goal>("Goal");
  registry.add<Counter>("Counter");
  registry.add<SwitchOff>("SwitchOff");
  registry.add<Spawner>("Spawner");
}

void Fixture::addScene(const std::string& name, const std::string& text) { scenes_.emplace_back(name, text); }

const engine::SceneCatalogue* Fixture::catalogue() {
  if (catalogue_) return catalogue_.get();
  nlohmann::json list;
  list["scenes"] = nlohmann::json::array();
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    list["scenes"].push_back({{"index", i}, {"name", scenes_[i].first}, {"file", scenes_[i].first + ".json"}});
  engine::ContentSource src;
  src.displayPrefix = "fixture/";
  src.read = [this, index = list.dump()](const std::string& rel) -> std::optional<std::string> {
    if (rel == "scenes/scenes.json") return index;
    for (const auto& [name, text] : scenes_)
      if (rel == "scenes/" + name + ".json") return text;
    return std::nullopt;
  };
  auto loaded = engine::SceneCatalogue::load(src, registry);
  if (auto* e = std::get_if<engine::ContentError>(&loaded)) {
    ADD_FAILURE() << e->message;
    return nullptr;
  }
  catalogue_ = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
  return catalogue_.get();
}

engine::World* Fixture::start(const std::string& first) {
  const engine::SceneCatalogue* c = catalogue();
  if (!c) return nullptr;
  world_ = std::make_unique<engine::World>(
      *c, services());
  world_->loadScene(first);
  world_->step(1.0 / 60);
  return world_.get();
}

engine::GameObject* Fixture::obj(const std::string& name) {
  for (auto* o : world_->objects())
    if (o->name() == name) return o;
  return nullptr;
}

}  // namespace benchtest

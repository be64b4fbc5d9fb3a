/*
 * Every behaviour is registered under its class name before start() can load a scene that names
 * it.
 */
#include "fast_path_fixture.h"

namespace benchtest {

std::vector<std::pair<std::string, std::string>> entries;

Fixture::Fixture() : TestGame(5) {
  // The log is global, so entries from an earlier fixture would otherwise count here.
  entries.clear();
  registry.add<Toucher>("Toucher");
  registry.add<Carried>("Carried");
  registry.add<Goal>("Goal");
  registry.add<Counter>("Counter");
  registry.add<SwitchOff>("SwitchOff");
  registry.add<Spawner>("Spawner");
  registry.add<Switcher>("Switcher");
}

engine::World* Fixture::start(const std::string& first) {
  TestGame::start(first, 1.0 / 60);
  return started() ? &world() : nullptr;
}

}  // namespace benchtest

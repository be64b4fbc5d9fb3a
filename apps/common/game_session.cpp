#include "apps/common/game_session.h"

#include <chrono>
#include <cstdio>

#include "ads/ad_requests.h"
#include "apps/common/game_setup.h"
#include "engine/language.h"
#include "engine/read_file.h"
#include "game_settings/settings_service.h"
#include "platform/sdl/script_runner.h"

namespace game {

namespace {

constexpr double kSettleSeconds = 1.5;  // a screenshot without a script waits this long
constexpr double kSettleFrame = 1.0 / 60;

// The test is for presence, not value, so a given seed of 0 is used as it stands.
std::uint64_t seedOf(const std::optional<std::uint64_t>& seed) {
  return seed ? *seed : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

GameSession::GameSession(SessionOptions options, const engine::SceneCatalogue& catalogue,
                         const engine::Registry& registry, game::Settings settings,
                         std::vector<std::string> languages, engine::Diagnostics& diag, platform::Backend& backend,
                         desktop::StartClock* clock)
    : options_(std::move(options)),
      catalogue_(catalogue),
      registry_(registry),
      settings_(std::move(settings)),
      languages_(std::move(languages)),
      diag_(diag),
      backend_(backend),
      clock_(clock),
      events_(options_.printEvents ? stdout : nullptr,
              [&backend](const std::string& name) { backend.sceneEntered(name); }),
      random_(seedOf(options_.seed)) {
  build();
}

// The one place where the world gets its services.
void GameSession::build() {
  if (clock_) clock_->mark("sounds");
  registry_.resetProgramState();
  // The old world goes before ads_ is replaced: its AdRequests holds a plain reference to the ad
  // service, which must outlive it.
  world_.reset();
  ads_ = std::make_unique<platform::StandinAds>();
  // The backend outlives the world, so a pause set before a restart would otherwise carry over
  // into the new one.
  backend_.audio().setPaused(false);
  engine::GameServices gameServices;
  game::offerSettings(gameServices, settings_);
  // The port's ad network where the settings name a publisher and the port has one;
  // else the game's own break card.
  const auto& web = settings_.webAds;
  game::AdService* network = web ? backend_.adNetwork(web->client, web->test) : nullptr;
  game::offerAds(gameServices, network ? *network : static_cast<game::AdService&>(*ads_));
  world_ = std::make_unique<engine::World>(
      catalogue_, engine::Services{backend_.audio(), backend_.preferences(), backend_.links(), backend_.debugLog(),
                                   diag_, random_, events_, std::move(gameServices)});
  backend_.attach(*world_, *ads_);
  // Language and motion are set before a scene is loaded, so the first scene already finds them in
  // place.
  world_->setLanguage(engine::pickLanguage(backend_.preferences().get(engine::kLanguageKey),
                                           backend_.preferredLanguages(), languages_));
  world_->setLessMotion(backend_.prefersLessMotion());
  if (const auto index = engine::parseBuildIndex(options_.scene))
    world_->loadScene(*index);
  else
    world_->loadScene(options_.scene);
  if (clock_) clock_->mark("scene");
}

int GameSession::fail(const std::string& message) const {
  platform::printError(options_.program + ": " + message);
  return 1;
}

// Returns false, without stepping or drawing, once the input poll says to stop. With dt at 1/60 s
// and 5 ms of work, it sleeps for the remaining 11.7 ms or so; a rest of 1 ms or less is not
// slept.
bool GameSession::scriptFrame(double dt) {
  const double start = backend_.now();
  if (!backend_.pollInput()) return false;
  backend_.step(dt);
  backend_.present();
  if (!options_.fast) {
    const double left = dt - (backend_.now() - start);
    if (left > 0.001) backend_.sleep(left);
  }
  return true;
}

int GameSession::screenshot(const std::string& path) {
  if (std::string why = backend_.screenshot(path); !why.empty()) return fail(why);
  platform::printError(options_.program + ": wrote " + path);
  return 0;
}

int GameSession::runScript(const std::string& path) {
  engine::ReadError error;
  const std::optional<std::string> script = engine::readFile(path, engine::readLimit::kScript, &error);
  if (!script) return fail(path + ": the script cannot be read (" + error.reason + ")");
  desktop::ScriptRunner runner(*world_, backend_.preferences(),
                               {[this](double dt) { return scriptFrame(dt); },
                                [this]() -> engine::World& {
                                  // The restart destroys the world the runner was using, so it
                                  // must go on with the reference returned here.
                                  build();
                                  return *world_;
                                }});
  std::string errors;
  const int status = runner.runScript(*script, errors);
  std::fwrite(errors.data(), 1, errors.size(), stderr);
  // A failure of the backend outranks the script's result; otherwise only status 2 is passed on.
  if (backend_.exitStatus() != 0) return backend_.exitStatus();
  return status == 2 ? 2 : 0;
}

int GameSession::run() {
  if (options_.script) {
    backend_.setScripted(true);
    const int status = runScript(*options_.script);
    backend_.setScripted(false);
    if (status != 0 || backend_.ending()) return status;
    if (options_.screenshot) return screenshot(*options_.screenshot);
  } else if (options_.screenshot) {
    backend_.setScripted(true);
    // Steps of 1/60 s up to 1.5 s make about 90 frames; a frame that returns false ends the wait
    // early.
    for (double t = 0; t < kSettleSeconds && scriptFrame(kSettleFrame); t += kSettleFrame) {
    }
    if (backend_.ending()) return backend_.exitStatus();
    return screenshot(*options_.screenshot);
  }
  // Also reached after a script that succeeded without asking for a screenshot: the player then
  // takes over the world it left.
  backend_.runLoop();
  return backend_.exitStatus();
}

}  // namespace game

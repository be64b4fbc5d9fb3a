// The game session over the headless port: the first scene by name or build index, the
// texts' language, a script's restart (a new world, the same preferences, the port told
// of it), the exit status of scripts and screenshots, and script files that are no
// regular file.
#include "apps/common/game_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "apps/common/game_setup.h"
#include "engine/language.h"
#include "platform/common/memory_preferences.h"
#include "platform/common/stderr_diagnostics.h"
#include "platform/headless/headless_backend.h"
#include "tests/platform/common/odd_files.h"

namespace {

namespace fs = std::filesystem;

// Runs sessions on the game's own content with a headless port. The port and the preferences
// belong to the fixture, so they carry over between the sessions of one test, and the port's list
// of scenes keeps growing.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    game::registerGame(registry_);
    auto content = game::loadGameContent(GAME_CONTENT_DIR, registry_);
    ASSERT_TRUE(std::holds_alternative<engine::SceneCatalogue>(content)) << std::get<std::string>(content);
    catalogue_ = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(content)));
    // The process id gives each test process its own directory, so tests running in parallel do
    // not overwrite or remove each other's scripts.
    dir_ = fs::temp_directory_path() / ("little_sorters_session_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<game::GameSession> session(game::SessionOptions options,
                                             std::vector<std::string> languages = {"en"}) {
    // A fixed seed makes the random numbers the same in each run. It replaces any seed the caller
    // has put in the options.
    options.seed = 3;
    return std::make_unique<game::GameSession>(std::move(options), *catalogue_, registry_, game::Settings{},
                                               std::move(languages), diag_, backend_);
  }
  // Each call overwrites the same file, so only the latest script exists. The stream is a
  // temporary and closes at the end of its statement, so the text is fully written before a
  // session reads it.
  std::string script(const std::string& text) {
    const fs::path path = dir_ / "script.sim";
    std::ofstream(path) << text;
    return path.string();
  }

  engine::Registry registry_;
  std::unique_ptr<engine::SceneCatalogue> catalogue_;
  platform::StderrDiagnostics diag_{false};
  platform::MemoryPreferences prefs_;
  // prefs_ is declared above so that it already exists when the port is built from it. The port
  // reports de_DE as the system's language.
  headless::HeadlessBackend backend_{prefs_, {"de_DE"}};
  fs::path dir_;
};

// The scene option takes a name or a number written as text: 3 enters fruit_1, the scene with
// build index 3.
TEST_F(Session, StartsInTheSceneNamedOrAtTheBuildIndexGiven) {
  const struct {
    const char* scene;
    const char* entered;
  } cases[] = {{"MainMenu", "MainMenu"}, {"Choose", "Choose"}, {"0", "MainMenu"}, {"3", "fruit_1"}};
  for (const auto& c : cases) {
    game::SessionOptions options;
    options.scene = c.scene;
    options.script = script("frames 1\n");
    auto s = session(options);
    EXPECT_EQ(s->run(), 0) << c.scene;
    ASSERT_NE(s->world().currentScene(), nullptr) << c.scene;
    EXPECT_EQ(s->world().currentScene()->name, c.entered) << c.scene;
    ASSERT_FALSE(backend_.scenes.empty()) << c.scene;
    // Only the last entry belongs to this case, since earlier sessions have added theirs to the
    // same list.
    EXPECT_EQ(backend_.scenes.back(), c.entered) << c.scene;
  }
}

// A stored fr wins even though the system prefers de_DE. The region is ignored when matching, so
// de_DE picks de, and when the game offers only en and fr the result is en.
TEST_F(Session, PicksTheStoredLanguageElseTheSystemsElseEnglish) {
  const struct {
    const char* stored;
    std::vector<std::string> languages;
    const char* picked;
  } cases[] = {
      {"", {"en", "de"}, "de"},  // the system prefers de_DE
      {"fr", {"en", "de", "fr"}, "fr"},
      {"", {"en", "fr"}, "en"},  // the game has no German texts
  };
  for (const auto& c : cases) {
    prefs_.set(engine::kLanguageKey, c.stored);
    // The language is settled while the session is being built, so it can be checked without
    // running a frame.
    auto s = session({}, c.languages);
    EXPECT_EQ(s->world().language(), c.picked) << c.stored;
  }
}

TEST_F(Session, ARestartBuildsANewWorldOnTheSamePreferencesAndTellsThePort) {
  game::SessionOptions options;
  options.script = script("frames 2\npref Music 0\nrestart\nframes 2\n");
  auto s = session(options);
  // Compared only before the run. The restart replaces this world, so the pointer must not be used
  // afterwards.
  engine::World* first = &s->world();
  ASSERT_EQ(backend_.world(), first);
  EXPECT_EQ(s->run(), 0);
  EXPECT_EQ(backend_.world(), &s->world());
  EXPECT_EQ(prefs_.get("Music"), "0");
  // One entry for the start and one for the restart, which goes back to the first scene.
  EXPECT_EQ(backend_.scenes, (std::vector<std::string>{"MainMenu", "MainMenu"}));
  // Two frames before the restart and two after it; the pref and restart lines present none.
  EXPECT_EQ(backend_.presented, 4);  // a frame of the script is a frame presented
}

// A script line that cannot be run gives 2, while a script that cannot be read or a screenshot
// that cannot be taken gives 1. The failed screenshot gives 1 even when all the script's lines
// ran.
TEST_F(Session, ExitStatusOfScriptsAndScreenshots) {
  const struct {
    const char* what;
    std::optional<std::string> script;  // the text; nullopt: no script
    bool missingFile;
    bool screenshot;
    int status;
  } cases[] = {
      {"every line runs", "frames 3\n", false, false, 0},
      {"a bad line", "frames 1\nfly away\n", false, false, 2},
      {"an unreadable script", std::nullopt, true, false, 1},
      {"no script: the port's loop", std::nullopt, false, false, 0},
      {"a screenshot the port cannot take", "frames 1\n", false, true, 1},
      {"a screenshot after settling", std::nullopt, false, true, 1},
  };
  for (const auto& c : cases) {
    game::SessionOptions options;
    if (c.script) options.script = script(*c.script);
    if (c.missingFile) options.script = (dir_ / "no such script").string();
    if (c.screenshot) options.screenshot = (dir_ / "shot.png").string();
    // Captures the error output of this one session, so a message from an earlier case cannot
    // satisfy the check below.
    testing::internal::CaptureStderr();
    EXPECT_EQ(session(options)->run(), c.status) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    // Failures with status 1 must also explain themselves on the error stream, after the program's
    // name.
    if (c.status == 1) {
      EXPECT_NE(err.find("little-sorters: "), std::string::npos) << c.what << ": " << err;
    }
  }
}

// A script that is a FIFO, a link to /dev/zero, a folder, over the limit, missing or
// unreadable stops the session at once with status 1, the file and the reason.
TEST_F(Session, AnOddScriptFileStopsItWithTheFileAndTheReason) {
  for (const oddfiles::OddCase& c : oddfiles::kOddCases) {
    const fs::path file = dir_ / "odd.sim";
    if (!oddfiles::makeOdd(c.odd, file, engine::readLimit::kScript)) continue;
    game::SessionOptions options;
    options.script = file.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(session(options)->run(), 1) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(file.string() + ": the script cannot be read (" + c.reason), std::string::npos)
        << c.what << ": " << err;
  }
}

// A port's ad network that notes every break asked of it.
class NoteTakingNetwork final : public game::AdService {
 public:
  void initialize(const std::string& /*gameId*/, bool /*testMode*/) override {}
  [[nodiscard]] bool isReady(const std::string& /*placement*/) override { return true; }
  [[nodiscard]] std::optional<game::AdContent> placementContent(const std::string& placement) override {
    return game::AdContent{game::AdContent::Kind::ShowAd, placement};
  }
  void show(const game::AdContent& content) override { shown.push_back(content.placement); }
  std::vector<std::string> shown;
};

std::string chooserVisits(int n) {
  std::string text = "frames 2\n";
  for (int i = 0; i < n; ++i) text += "load Choose\nframes 2\n";
  return text + "wait 1\n";
}

// The port's ad network is used only where the settings name a publisher; it is asked
// for a break at the 7th and the 14th visit of the chooser, with the placement's name.
TEST_F(Session, ThePortsAdNetworkOnlyWhenTheSettingsNameAPublisher) {
  const struct {
    bool publisher;
    int visits;
    std::vector<std::string> breaks;
  } cases[] = {{false, 14, {}}, {true, 6, {}}, {true, 7, {"video"}}, {true, 14, {"video", "video"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.publisher ? "a publisher, " : "none, ") + std::to_string(c.visits) + " visits");
    NoteTakingNetwork network;
    backend_.network = &network;
    backend_.networkAsked.clear();
    game::Settings settings;
    if (c.publisher) settings.webAds = game::WebAdsSettings{"ca-pub-1234567890123456", true};
    game::SessionOptions options;
    options.seed = 3;
    options.script = script(chooserVisits(c.visits));
    game::GameSession s(options, *catalogue_, registry_, settings, {"en"}, diag_, backend_);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(network.shown, c.breaks);
    if (c.publisher) {
      ASSERT_FALSE(backend_.networkAsked.empty());
      EXPECT_EQ(backend_.networkAsked.back(), (std::pair<std::string, bool>{"ca-pub-1234567890123456", true}));
    } else {
      EXPECT_TRUE(backend_.networkAsked.empty()) << "the port is not even asked";
    }
    backend_.network = nullptr;
  }
}

}  // namespace

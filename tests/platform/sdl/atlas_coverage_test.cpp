// Every picture the content names is in the built atlas: sprite blocks of every object
// in every scene and prefab (children and prefab instances included), and the picture
// fields of behaviours (single pictures and lists such as S_objects). The files are read
// when the test runs, so it follows the scenes as they grow. The atlas's first page, the
// one loaded before the first frame, holds exactly the pictures that the scenes shown at
// start show when they start (objects active below active parents); the page after it
// the rest of what they and the prefabs they use name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "apps/common/game_setup.h"
#include "engine/registry.h"
#include "game_probe.h"
#include "platform/common/standin_ads.h"
#include "platform/headless/simulator.h"
#include "platform/sdl/atlas.h"
#include "platform/sdl/break_card.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Use {
  std::string sprite;
  std::string where;  // file and place, for the failure message
  bool shown;         // by an object shown when its scene starts
};

class SpriteScan {
 public:
  explicit SpriteScan(const engine::Registry& registry) : registry_(registry) {}

  // With `prefabs` set, the prefabs an object is made from ("prefab": NAME) or a
  // behaviour spawns ("prefab:NAME") are scanned too, once each.
  void file(const fs::path& path, const fs::path* prefabs = nullptr, bool shown = true) {
    prefabs_ = prefabs;
    std::ifstream in(path);
    const json j = json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << path << ": not valid JSON";
    const std::string name = path.parent_path().filename().string() + "/" + path.filename().string();
    if (j.contains("objects") && j["objects"].is_array()) {
      for (std::size_t i = 0; i < j["objects"].size(); ++i)
        object(j["objects"][i], name + ": objects[" + std::to_string(i) + "]", shown);
    } else {
      object(j, name, shown);  // a prefab is one object
    }
  }
  std::vector<Use> uses;

 private:
  // A prefab a behaviour spawns: its copies are made while the scene runs.
  void prefab(const std::string& name) {
    if (!prefabs_ || !seenPrefabs_.insert(name).second) return;
    const fs::path* keep = prefabs_;
    file(*prefabs_ / (name + ".json"), prefabs_, false);
    prefabs_ = keep;
  }
  void object(const json& o, const std::string& where, bool shown) {
    if (!o.is_object()) return;
    if (prefabs_ && o.contains("prefab") && o["prefab"].is_string()) {
      // What the instance leaves alone comes from the prefab: its own sprite replaces the prefab's.
      const std::string name = o["prefab"].get<std::string>();
      std::ifstream in(*prefabs_ / (name + ".json"));
      json merged = json::parse(in, nullptr, false);
      ASSERT_TRUE(merged.is_object()) << where << ": prefab " << name << " cannot be read";
      for (const auto& [k, v] : o.items()) {
        if (k == "prefab" || k == "behaviours") continue;
        if (v.is_object() && merged.contains(k) && merged[k].is_object())
          merged[k].update(v);
        else
          merged[k] = v;
      }
      if (o.contains("behaviours") && o["behaviours"].is_array())
        for (const auto& item : o["behaviours"]) merged["behaviours"].push_back(item);
      object(merged, where + " (prefab " + name + ")", shown);
      return;
    }
    shown = shown && o.value("active", true);
    if (o.contains("sprite") && o["sprite"].is_object() && o["sprite"].contains("sprite") &&
        o["sprite"]["sprite"].is_string() && !o["sprite"]["sprite"].get<std::string>().empty())
      uses.push_back({o["sprite"]["sprite"].get<std::string>(), where + ".sprite", shown});
    if (o.contains("behaviours") && o["behaviours"].is_array())
      for (std::size_t b = 0; b < o["behaviours"].size(); ++b)
        behaviour(o["behaviours"][b], where + ".behaviours[" + std::to_string(b) + "]", shown);
    if (o.contains("children") && o["children"].is_array())
      for (std::size_t c = 0; c < o["children"].size(); ++c)
        object(o["children"][c], where + ".children[" + std::to_string(c) + "]", shown);
  }
  void behaviour(const json& b, const std::string& where, bool shown) {
    if (!b.is_object() || !b.contains("class") || !b["class"].is_string()) return;
    const engine::ClassInfo* info = registry_.find(b["class"].get<std::string>());
    if (!info) return;  // unknown classes are the scene checker's business
    for (const auto& f : info->fields) {
      if (!b.contains(f.name)) continue;
      const json& v = b[f.name];
      if (f.type == engine::FieldType::Object && v.is_string() && v.get<std::string>().rfind("prefab:", 0) == 0)
        prefab(v.get<std::string>().substr(7));
      if (f.type == engine::FieldType::Sprite && v.is_string() && !v.get<std::string>().empty())
        uses.push_back({v.get<std::string>(), where + "." + f.name, shown});
      if (f.type == engine::FieldType::Sprites && v.is_array())
        for (std::size_t i = 0; i < v.size(); ++i)
          if (v[i].is_string())
            uses.push_back({v[i].get<std::string>(), where + "." + f.name + "[" + std::to_string(i) + "]", shown});
    }
  }
  const engine::Registry& registry_;
  const fs::path* prefabs_ = nullptr;
  std::set<std::string> seenPrefabs_;
};

std::optional<desktop::AtlasIndex> builtIndex() {
  const std::string file = std::string(GAME_ASSETS_DIR) + "/atlas.json";
  std::ifstream in(file);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = desktop::parseAtlasIndex(text, file);
  if (auto* e = std::get_if<desktop::AtlasError>(&parsed)) {
    ADD_FAILURE() << e->message;
    return std::nullopt;
  }
  return std::get<desktop::AtlasIndex>(parsed);
}

TEST(AtlasCoverage, EveryPictureTheContentNamesIsInTheAtlas) {
  const auto index = builtIndex();
  if (!index) GTEST_SKIP() << "no built atlas in " << GAME_ASSETS_DIR << " (asset tools off)";
  engine::Registry registry;
  game::registerGame(registry);
  SpriteScan scan(registry);
  std::size_t files = 0;
  for (const char* folder : {"scenes", "prefabs"}) {
    const fs::path dir = fs::path(GAME_CONTENT_DIR) / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".json" && entry.path().filename() != "scenes.json") {
        scan.file(entry.path());
        ++files;
      }
  }
  ASSERT_GT(files, 0u) << "no scene files under " << GAME_CONTENT_DIR;
  for (const Use& u : scan.uses)
    EXPECT_NE(index->find(u.sprite), nullptr) << u.where << ": no sprite \"" << u.sprite << "\" in the atlas";
}

TEST(AtlasCoverage, TheFirstPageHoldsExactlyWhatTheSceneShownAtStartShowsAtItsStart) {
  const auto index = builtIndex();
  if (!index) GTEST_SKIP() << "no built atlas in " << GAME_ASSETS_DIR << " (asset tools off)";
  engine::Registry registry;
  game::registerGame(registry);
  const fs::path content(GAME_CONTENT_DIR);
  const fs::path prefabs = content / "prefabs";
  SpriteScan scan(registry);
  // The scenes the build puts on the first page (GAME_FIRST_PAGE_SCENES), by their files.
  const std::map<std::string, std::string> files = {{"MainMenu", "main_menu.json"}, {"Choose", "choose.json"},
                                                    {"Info", "info.json"}};
  std::stringstream list(GAME_FIRST_PAGE_SCENES);
  for (std::string scene; std::getline(list, scene, ',');) {
    ASSERT_TRUE(files.count(scene)) << "first scene " << scene;
    scan.file(content / "scenes" / files.at(scene), &prefabs);
  }
  std::set<std::string> shown, later;
  // A translated text is drawn per language on its language's page (NAME@LANG), never on
  // the first: the gate's captions are not shown before a tap.
  for (const Use& u : scan.uses)
    if (!index->sprites.count(u.sprite + "@en")) (u.shown ? shown : later).insert(u.sprite);
  for (const std::string& s : shown) later.erase(s);
  ASSERT_GT(shown.size(), 10u);
  ASSERT_GT(later.size(), 10u) << "the grown-up gate's panels are laid out hidden";
  std::map<int, std::set<std::string>> onPage;
  for (const auto& [name, s] : index->sprites) onPage[s.page].insert(name);
  EXPECT_EQ(onPage[0], shown);
  ASSERT_GT(index->pages.size(), 2u) << "one page for everything";
  EXPECT_EQ(index->pages[1].group, "first-later");
  EXPECT_EQ(onPage[1], later);
  // Every page has its white block, for the flat shapes.
  for (const desktop::AtlasPage& page : index->pages) EXPECT_TRUE(page.white.has_value()) << page.file;
}

// As the game draws the main menu: its first frame takes every picture from the first
// page, with sound on and with sound off (the audio button shows its picture from its
// start), and the grown-up gate, once opened, from that page and the one after it (which
// the browser fetches right after the first frame).
TEST(AtlasCoverage, TheMainMenusFirstFrameAndItsGateDrawFromTheFirstPages) {
  const auto index = builtIndex();
  if (!index) GTEST_SKIP() << "no built atlas in " << GAME_ASSETS_DIR << " (asset tools off)";
  auto game = gameprobe::loadGame(GAME_CONTENT_DIR);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<gameprobe::GameContent>>(game)) << std::get<std::string>(game);
  const auto played = gameprobe::quietSimulator(*std::get<std::unique_ptr<gameprobe::GameContent>>(game));
  headless::Simulator& sim = *played;
  // The pictures drawn now, by page.
  auto drawn = [&] {
    std::map<int, std::set<std::string>> pages;
    for (const engine::DrawItem& d : sim.world().drawList().items) {
      if (d.kind != engine::DrawItem::Kind::Sprite || !d.sprite) continue;
      const desktop::AtlasSprite* s = index->find(*d.sprite);
      EXPECT_NE(s, nullptr) << *d.sprite;
      if (s) pages[s->page].insert(*d.sprite);
    }
    return pages;
  };
  auto run = [&](const char* script) {
    std::istringstream in(script);
    ASSERT_EQ(sim.runScript(in), 0) << script;
  };
  const std::string speakers[] = {"speaker", "speaker_muted"};  // sound on, then off
  for (int off = 0; off < 2; ++off) {
    SCOPED_TRACE(speakers[off]);
    if (off) run("tap name=button_audio\nrestart\n");
    sim.frames(1);
    ASSERT_NE(sim.world().currentScene(), nullptr);
    ASSERT_EQ(sim.world().currentScene()->name, "MainMenu");
    auto first = drawn();
    EXPECT_TRUE(first[0].count(speakers[off]));
    EXPECT_FALSE(first[0].count(speakers[1 - off])) << "both of the audio button's pictures shown";
    for (const auto& [page, sprites] : first)
      if (page != 0) ADD_FAILURE() << "the first frame draws " << *sprites.begin() << " from page " << page;
  }
  run("tap name=button_info\nframes 2\n");
  const auto gate = drawn();
  ASSERT_TRUE(gate.count(1)) << "the gate's digits are on the page after the first";
  EXPECT_TRUE(gate.at(1).count("digit_7"));
  for (const auto& [page, sprites] : gate)
    EXPECT_TRUE(page <= 1 || index->pages[static_cast<std::size_t>(page)].group.starts_with("lang-"))
        << *sprites.begin() << " on page " << page;
}

TEST(AtlasCoverage, TheBreakCardsPicturesAreInTheAtlas) {
  const auto index = builtIndex();
  if (!index) GTEST_SKIP() << "no built atlas in " << GAME_ASSETS_DIR << " (asset tools off)";
  platform::StandinAds ads(0);
  ads.initialize("1234567", false);
  ads.show(*ads.placementContent("video"));
  std::set<std::string> names;
  for (double t : {0.0, 4.5}) {
    ads.tick(t);
    for (const auto& item : desktop::layoutBreakCard(ads, 1280, 720).items)
      if (item.kind == engine::DrawItem::Kind::Sprite) names.insert(*item.sprite);
  }
  for (const std::string& n : names) EXPECT_NE(index->find(n), nullptr) << "break card: no sprite \"" << n << "\"";
}

}  // namespace

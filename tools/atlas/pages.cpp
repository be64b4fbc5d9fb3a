#include "pages.hpp"

#include <algorithm>
#include <filesystem>
#include <map>

#include "recipe_reader.hpp"

namespace atlas {

using nlohmann::json;
using tools::RecipeError;

namespace {

std::string chain_of(const std::string& file) {
  std::string stem = std::filesystem::path(file).stem().string();
  const std::size_t underscore = stem.find_last_of('_');
  if (underscore != std::string::npos && underscore + 1 < stem.size() &&
      stem.find_first_not_of("0123456789", underscore + 1) == std::string::npos) {
    stem.resize(underscore);
  }
  return stem;
}

// An instance over its prefab, as the game's scene loader merges them: the instance's
// keys replace the prefab's, component blocks merge key by key, and a behaviour merges
// with the prefab's behaviour of the same class.
json merge_over_prefab(json base, const json& instance) {
  for (const auto& [k, v] : instance.items()) {
    if (k == "prefab") continue;
    if (k == "behaviours" && v.is_array() && base.contains(k) && base[k].is_array()) {
      for (const json& b : v) {
        auto same = std::find_if(base[k].begin(), base[k].end(), [&](const json& pb) {
          return b.is_object() && b.contains("class") && pb.is_object() && pb.value("class", json()) == b["class"];
        });
        if (same == base[k].end()) {
          base[k].push_back(b);
        } else {
          for (const auto& [fk, fv] : b.items()) (*same)[fk] = fv;
        }
      }
    } else if (v.is_object() && base.contains(k) && base[k].is_object()) {
      for (const auto& [ck, cv] : v.items()) base[k][ck] = cv;
    } else {
      base[k] = v;
    }
  }
  base.erase("prefab");  // the game refuses a prefab based on another; here it is not followed
  return base;
}

// Where the sprites found go: every one into `all`, and those of objects shown when the
// scene starts also into `shown` (nullptr below a hidden object and in spawned prefabs).
struct Uses {
  std::set<std::string>& all;
  std::set<std::string>* shown;
  void add(const std::string& sprite) const {
    all.insert(sprite);
    if (shown) shown->insert(sprite);
  }
};

class Scanner {
 public:
  Scanner(std::string content_dir, const std::set<std::string>& sprite_names)
      : dir_(std::move(content_dir)), names_(sprite_names) {}

  void scene(const std::string& file, SceneUse& use) {
    const std::string label = dir_ + "/scenes/" + file;
    const json root = read(label);
    if (root.contains("objects") && root["objects"].is_array()) {
      for (std::size_t i = 0; i < root["objects"].size(); ++i)
        object(root["objects"][i], {use.sprites, &use.shown}, {label, tools::RecipeReader::index_path("objects", i)});
    }
  }

 private:
  json read(const std::string& path) {
    const std::string label = path;
    return tools::parse_json(tools::read_text_file(path), label);
  }

  const json& prefab(const std::string& name) {
    auto it = prefabs_.find(name);
    if (it == prefabs_.end()) it = prefabs_.emplace(name, read(dir_ + "/prefabs/" + name + ".json")).first;
    return it->second;
  }

  void named(const json& v, const Uses& out) {
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      if (s.rfind("prefab:", 0) == 0) {
        templ(s.substr(7), out.all);
      } else if (names_.count(s)) {
        out.add(s);
      }
    } else if (v.is_array()) {
      for (const json& item : v) named(item, out);
    }
  }

  // A prefab spawned by a behaviour: all of it, and none of it shown at the start (its
  // copies are made while the scene runs: the curtain after a click).
  void templ(const std::string& name, std::set<std::string>& all) {
    if (!seen_templates_.insert(name).second) {
      all.insert(template_sprites_[name].begin(), template_sprites_[name].end());
      return;
    }
    std::set<std::string> own;
    object(prefab(name), {own, nullptr}, {dir_ + "/prefabs/" + name + ".json", ""});
    template_sprites_[name] = own;
    all.insert(own.begin(), own.end());
  }

  // An object is shown at the start when it and all its parents are active. The sprites
  // its behaviours name count as its own: a behaviour may show them from its creation
  // (the picture dealers do).
  // Where an object is, for messages: its file and its path there ("objects[2].children[0]").
  struct Place {
    std::string file;
    std::string path;
  };

  // A sprite block's picture must be one of the recipe's, or a text said in every
  // language (named without its @LANG): anything else would be drawn as nothing.
  void check_sprite(const std::string& sprite, const Place& at) const {
    if (sprite.empty() || names_.count(sprite) || names_.count(sprite + "@en")) return;
    const std::string block = tools::RecipeReader::member_path(at.path, "sprite");
    tools::RecipeReader(at.file).fail(tools::RecipeReader::member_path(block, "sprite"),
                                      "no picture \"" + sprite + "\" in the sprite recipe");
  }

  void object(const json& in, Uses out, const Place& at) {
    if (!in.is_object()) return;
    json merged;
    const json* o = &in;
    if (auto p = in.find("prefab"); p != in.end() && p->is_string()) {
      merged = merge_over_prefab(prefab(p->get<std::string>()), in);
      o = &merged;
    }
    if (auto a = o->find("active"); a != o->end() && a->is_boolean() && !a->get<bool>()) out.shown = nullptr;
    if (auto s = o->find("sprite"); s != o->end() && s->is_object()) {
      if (auto n = s->find("sprite"); n != s->end() && n->is_string()) {
        check_sprite(n->get<std::string>(), at);
        if (names_.count(n->get<std::string>())) out.add(n->get<std::string>());
      }
    }
    if (auto b = o->find("behaviours"); b != o->end() && b->is_array()) {
      for (const json& item : *b) behaviour(item, out);
    }
    if (auto c = o->find("children"); c != o->end() && c->is_array()) {
      const std::string children = tools::RecipeReader::member_path(at.path, "children");
      for (std::size_t i = 0; i < c->size(); ++i)
        object((*c)[i], out, {at.file, tools::RecipeReader::index_path(children, i)});
    }
  }

  void behaviour(const json& b, const Uses& out) {
    if (!b.is_object()) return;
    for (const auto& [k, v] : b.items()) {
      if (k != "class") named(v, out);
    }
  }

  std::string dir_;
  const std::set<std::string>& names_;
  std::map<std::string, json> prefabs_;
  std::set<std::string> seen_templates_;
  std::map<std::string, std::set<std::string>> template_sprites_;
};

}  // namespace

std::vector<SceneUse> scan_content(const std::string& content_dir, const std::set<std::string>& sprite_names) {
  const std::string list_file = content_dir + "/scenes/scenes.json";
  const json list = tools::parse_json(tools::read_text_file(list_file), list_file);
  const tools::RecipeReader reader(list_file);
  const json& scenes = reader.expect_array(list, "", "scenes");
  Scanner scanner(content_dir, sprite_names);
  std::vector<SceneUse> out;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const std::string path = tools::RecipeReader::index_path("scenes", i);
    if (!scenes[i].is_object()) reader.fail(path, "expected an object");
    SceneUse use;
    use.name = reader.get_string(scenes[i], path, "name");
    const std::string file = reader.get_string(scenes[i], path, "file");
    if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos) {
      reader.fail(tools::RecipeReader::member_path(path, "file"), "expected a file name in the scenes folder");
    }
    use.chain = chain_of(file);
    scanner.scene(file, use);
    out.push_back(std::move(use));
  }
  return out;
}

std::vector<PagePlan> plan_pages(const Recipe& recipe, const std::vector<SceneUse>& scenes,
                                 const std::vector<std::string>& first_scenes) {
  std::map<std::string, int> page_of;
  std::vector<PagePlan> pages;
  pages.push_back({"first", {}});
  pages.push_back({"first-later", {}});
  std::set<std::string> first;
  for (const std::string& name : first_scenes) {
    bool found = false;
    for (const SceneUse& s : scenes) {
      if (s.name != name) continue;
      found = true;
      for (const std::string& sprite : s.shown) page_of.emplace(sprite, 0);
    }
    if (!found) throw RecipeError("scenes/scenes.json: no scene " + name + " (named by --first-scenes)");
    first.insert(name);
  }
  // What the first scenes show only later (a hidden panel, a curtain spawned on a click)
  // comes right after the first frame: a picture shown at the start by any of them stays
  // on the first page.
  for (const SceneUse& s : scenes) {
    if (!first.count(s.name)) continue;
    for (const std::string& sprite : s.sprites) page_of.emplace(sprite, 1);
  }
  std::vector<std::string> chains;
  std::map<std::string, std::set<std::string>> chain_sprites;
  for (const SceneUse& s : scenes) {
    if (first.count(s.name)) continue;
    if (!chain_sprites.count(s.chain)) chains.push_back(s.chain);
    chain_sprites[s.chain].insert(s.sprites.begin(), s.sprites.end());
  }
  for (const std::string& chain : chains) {
    const int page = static_cast<int>(pages.size());
    pages.push_back({chain, {}});
    for (const std::string& sprite : chain_sprites[chain]) page_of.emplace(sprite, page);
  }
  // Texts said in every language: each language's on a page of its own, so that a
  // player's device fetches only its own language's.
  for (const SpriteRecipe& sprite : recipe.sprites) {
    if (sprite.page_group.empty() || page_of.count(sprite.name)) continue;
    auto group =
        std::find_if(pages.begin(), pages.end(), [&](const PagePlan& p) { return p.group == sprite.page_group; });
    if (group == pages.end()) {
      pages.push_back({sprite.page_group, {}});
      group = pages.end() - 1;
    }
    page_of.emplace(sprite.name, static_cast<int>(group - pages.begin()));
  }
  const int other = static_cast<int>(pages.size());
  pages.push_back({"other", {}});
  for (std::size_t i = 0; i < recipe.sprites.size(); ++i) {
    auto it = page_of.find(recipe.sprites[i].name);
    pages[static_cast<std::size_t>(it == page_of.end() ? other : it->second)].sprites.push_back(i);
  }
  std::vector<PagePlan> kept;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p == 0 || !pages[p].sprites.empty()) kept.push_back(std::move(pages[p]));
  }
  return kept;
}

}  // namespace atlas

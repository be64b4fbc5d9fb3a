/*
 * Holds a game's scene texts in memory, serves them to the engine through a reader callback and
 * steps the world built from them. Added texts pass through source() into a parsed catalogue, and
 * start() builds the world on that. frames() and obj() use the world unchecked, so a start() must
 * have succeeded before them. The describe functions flatten a parsed scene into text.
 */
#include "test_support.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace enginetest {

std::vector<std::string> calls;

TestGame::TestGame(std::uint64_t seed) : HeadlessServices(seed) {
  // The log is shared by the whole process, so a new game empties it for any game still alive.
  calls.clear();
  registry.add<Recorder>("Recorder");
  registry.add<Ticker>("Ticker");
  registry.add<Marker>("Marker");
}

void TestGame::addScene(const std::string& name, const std::string& text) {
  scenes_.emplace_back(name, text);
  files_["scenes/" + name + ".json"] = text;
}

engine::ContentSource TestGame::source() {
  nlohmann::json list;
  // Set even with no scenes, so the list then holds an empty array instead of lacking the key.
  list["scenes"] = nlohmann::json::array();
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    list["scenes"].push_back({{"index", i}, {"name", scenes_[i].first}, {"file", scenes_[i].first + ".json"}});
  // A list supplied through addFile wins. A generated one is stored and kept, so add every scene
  // before the first load.
  if (!files_.count("scenes/scenes.json")) files_["scenes/scenes.json"] = list.dump();
  engine::ContentSource s;
  s.displayPrefix = "content/";
  // Captures this, so the source must not outlive the game. A missing file is reported as nullopt.
  s.read = [this](const std::string& rel) -> std::optional<std::string> {
    auto it = files_.find(rel);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  };
  return s;
}

std::string TestGame::loadError() {
  // Loads into a local that is thrown away, so an expected error neither fails the test nor
  // touches the cached catalogue.
  auto loaded = engine::SceneCatalogue::load(source(), registry, engine::SceneParsing::AtLoad,
                                             knownNames ? &*knownNames : nullptr);
  if (auto* e = std::get_if<engine::ContentError>(&loaded)) return e->message;
  return "";
}

const engine::SceneCatalogue* TestGame::catalogue() {
  if (catalogue_) return catalogue_.get();
  auto loaded = engine::SceneCatalogue::load(source(), registry, engine::SceneParsing::AtLoad,
                                             knownNames ? &*knownNames : nullptr);
  if (auto* e = std::get_if<engine::ContentError>(&loaded)) {
    ADD_FAILURE() << e->message;
    return nullptr;
  }
  catalogue_ = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
  return catalogue_.get();
}

void TestGame::start(const std::string& first, double dt) {
  catalogue_.reset();  // the files as they are now
  // On failure the test is already marked failed and world_ stays as it was, null if nothing was
  // started before.
  if (!catalogue()) return;
  engine::Services withGame = services();
  if (gameServices) withGame.game = *gameServices;
  world_ = std::make_unique<engine::World>(*catalogue_, withGame);
  world_->loadScene(first);
  // The load is only pending until a step, so this makes the scene's objects available to obj().
  world_->step(dt);
}

void TestGame::frames(int n, double dt) {
  for (int i = 0; i < n; ++i) world_->step(dt);
}

engine::GameObject* TestGame::obj(const std::string& name, int nth) {
  // The countdown runs only on a name match: with nth = 1 the first match lowers it to 0 and the
  // second is returned.
  for (auto* o : world_->objects())
    if (o->name() == name && nth-- == 0) return o;
  return nullptr;
}

namespace {

void describeObjects(std::ostream& out, const std::vector<engine::ObjectDef>& objects) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const auto& o = objects[i];
    out << i << ' ' << o.name << " tag=" << o.tag << " parent=" << o.parent << " active=" << o.active << " at=("
        << o.position.x << ',' << o.position.y << ',' << o.position.z << ')';
    auto colour = [&](const engine::Color& c) {
      out << '#' << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ',' << int(c.a);
    };
    // Absent parts print nothing, while disabled ones print a 0, so the two stay distinguishable.
    if (o.sprite) {
      out << " sprite=" << o.sprite->sprite << '/' << o.sprite->size.x << 'x' << o.sprite->size.y << '/'
          << o.sprite->order << '/' << o.sprite->enabled;
      colour(o.sprite->color);
    }
    if (o.shape) {
      out << " shape=" << int(o.shape->kind) << '/' << o.shape->size.x << 'x' << o.shape->size.y << '/'
          << o.shape->order << '/' << o.shape->corner << '/' << o.shape->outlineWidth << '/' << o.shape->enabled;
      colour(o.shape->color);
      colour(o.shape->outline);
    }
    if (o.collider)
      out << " collider=" << int(o.collider->shape) << '/' << o.collider->size.x << 'x' << o.collider->size.y << '/'
          << o.collider->radius << '/' << o.collider->offset.x << ',' << o.collider->offset.y << '/'
          << o.collider->trigger << '/' << o.collider->enabled;
    if (o.body) out << " body=" << o.body->gravityScale;
    if (o.audio) out << " audio=" << o.audio->clip;
    if (o.animation) out << " animation=" << o.animation->defaultClip << '/' << o.animation->clips.size();
    for (const auto& b : o.behaviours) {
      out << "\n  " << b.cls->name << " enabled=" << b.enabled;
      for (const auto& f : b.fields) {
        out << ' ' << f.field->name << '=' << f.value.dump();
        // References to template 2 and then object 0 print as " ->t2 ->s0".
        for (const auto& r : f.refs) out << (r.isTemplate ? " ->t" : " ->s") << r.index;
      }
    }
    out << '\n';
  }
}

}  // namespace

std::string describeScene(const engine::SceneDef& s) {
  std::ostringstream out;
  out << s.file << " background=" << int(s.background.r) << ',' << int(s.background.g) << ',' << int(s.background.b)
      << '\n';
  describeObjects(out, s.objects);
  // Numbering restarts at 0 for templates, so this heading separates the two lists.
  out << "templates:\n";
  describeObjects(out, s.templates);
  return out.str();
}

}  // namespace enginetest

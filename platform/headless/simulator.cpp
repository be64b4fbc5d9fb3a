#include "platform/headless/simulator.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "ads/ad_requests.h"
#include "engine/field_visitor.h"
#include "engine/game_object.h"
#include "engine/language.h"
#include "game_settings/settings_service.h"
#include "platform/headless/scripted_hand.h"

namespace headless {

using engine::GameObject;
using engine::Vec2;

std::optional<AdsBehaviour> parseAdsOption(std::string_view text) {
  if (text == "ready") return AdsBehaviour{HeadlessAds::Mode::Ready, 0};
  if (text == "never") return AdsBehaviour{HeadlessAds::Mode::Never, 0};
  if (text.rfind("after:", 0) == 0) {
    const std::string num(text.substr(6));
    char* end = nullptr;
    const double s = std::strtod(num.c_str(), &end);
    if (num.empty() || end != num.c_str() + num.size() || !std::isfinite(s) || s < 0) return std::nullopt;
    return AdsBehaviour{HeadlessAds::Mode::After, s};
  }
  return std::nullopt;
}

// Adds the frames and seconds of earlier runs, so a restart does not turn time back.
class Simulator::OffsetSink final : public engine::EventSink {
 public:
  OffsetSink(EventRecorder& inner, long long& frames, double& seconds) : inner_(inner), frames_(frames), seconds_(seconds) {}
  void emit(const engine::Event& e) override {
    engine::Event copy = e;
    copy.frame += frames_;
    copy.time += seconds_;
    inner_.emit(copy);
  }

 private:
  EventRecorder& inner_;
  long long& frames_;
  double& seconds_;
};

Simulator::Simulator(const engine::SceneCatalogue& catalogue, const engine::Registry& registry,
                     game::Settings settings, SimOptions options)
    : catalogue_(catalogue),
      registry_(registry),
      settings_(std::move(settings)),
      options_(std::move(options)),
      events_(options_.out, options_.keep),
      diag_(options_.printWarnings, options_.keep),
      links_(options_.keep),
      log_(options_.keep) {
  sink_ = std::make_unique<OffsetSink>(events_, frameBase_, timeBase_);
  if (options_.prefsFile)
    prefs_ = std::make_unique<FilePreferences>(*options_.prefsFile, diag_);
  else
    prefs_ = std::make_unique<MemoryPreferences>();
  build();
}

Simulator::~Simulator() = default;

void Simulator::build() {
  registry_.resetProgramState();
  audio_ = std::make_unique<HeadlessAudio>(options_.keep);
  random_ = std::make_unique<SeededRandom>(options_.seed);
  ads_ = std::make_unique<HeadlessAds>(options_.ads.mode, options_.ads.after, options_.keep);
  engine::GameServices gameServices;
  game::offerSettings(gameServices, settings_);
  game::offerAds(gameServices, *ads_);
  world_ = std::make_unique<engine::World>(
      catalogue_, engine::Services{*audio_, *prefs_, links_, log_, diag_, *random_, *sink_, std::move(gameServices)});
  world_->setLanguage(
      engine::pickLanguage(prefs_->get(engine::kLanguageKey), options_.systemLocales, options_.languages));
  loadNow(options_.start);
}

void Simulator::loadNow(const std::string& scene) {
  const bool numeric = !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos && scene.size() < 6;
  if (numeric)
    world_->loadScene(std::stoi(scene));
  else
    world_->loadScene(scene);
}

void Simulator::restart() {
  frameBase_ += world_->frame();
  timeBase_ += world_->time();
  world_.reset();
  build();
}

void Simulator::frames(long long n) {
  for (long long i = 0; i < n; ++i) world_->step(dt_);
}

void Simulator::waitSeconds(double seconds) {
  const double end = world_->time() + seconds - 1e-9;
  while (world_->time() < end) world_->step(dt_);
}

void Simulator::press(Vec2 at) {
  lastPointer_ = at;
  world_->pointerDown(0, at);
}
void Simulator::move(Vec2 at) {
  lastPointer_ = at;
  world_->pointerMove(0, at);
}
void Simulator::release() { world_->pointerUp(0, lastPointer_); }

std::vector<GameObject*> Simulator::select(const Selector& s) const { return selectObjects(*world_, s); }

GameObject* Simulator::selectOne(const Selector& s) const { return selectObject(*world_, s); }

GameObject* Simulator::byName(const std::string& name, int nth) const {
  return selectOne(Selector{Selector::By::Name, name, nth, true});
}

namespace {
nlohmann::json vec(engine::Vec3 v) { return {v.x, v.y, v.z}; }
}  // namespace

nlohmann::json Simulator::describe(GameObject& o) {
  engine::World& w = o.world();
  nlohmann::ordered_json j;
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["active"] = o.activeSelf();
  j["parent"] = o.parent() ? nlohmann::json(o.parent()->name()) : nlohmann::json(nullptr);
  j["position"] = vec(o.position());
  const engine::SpriteRenderer* s = o.sprite();
  j["sprite"] = s && !s->sprite.empty() ? nlohmann::json(s->sprite) : nlohmann::json(nullptr);
  j["sprite_visible"] = s && s->enabled && !s->sprite.empty() && o.activeInHierarchy();
  nlohmann::json behaviours = nlohmann::json::array();
  for (const auto& b : o.behaviours()) {
    nlohmann::ordered_json bj;
    bj["class"] = std::string(b->className());
    bj["enabled"] = b->enabled();
    bj["destroyed"] = b->destroyed();
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    auto refName = [&](engine::ObjectRef r) -> nlohmann::json {
      GameObject* t = w.find(r);
      return t ? nlohmann::json(t->name()) : nlohmann::json(nullptr);
    };
    for (const auto& f : b->classInfo().fields)
      fields[f.name] = engine::visitField(
          f, *b,
          engine::Overloaded{
              [](engine::Vec2 v) -> nlohmann::json { return nlohmann::json::array({v.x, v.y}); },
              [](engine::Vec3 v) -> nlohmann::json { return vec(v); },
              [&](engine::ObjectRef r) -> nlohmann::json { return refName(r); },
              [&](engine::SoundRef r) -> nlohmann::json {
                engine::AudioSource* a = w.findAudio(r);
                return a ? nlohmann::json(a->clip) : nlohmann::json(nullptr);
              },
              [](const engine::Sprite& sp) -> nlohmann::json { return sp.name; },
              [&](const engine::ObjectList& list) -> nlohmann::json {
                nlohmann::json names = nlohmann::json::array();
                for (auto r : list) names.push_back(refName(r));
                return names;
              },
              [](const engine::SpriteList& list) -> nlohmann::json {
                nlohmann::json names = nlohmann::json::array();
                for (const auto& sp : list) names.push_back(sp.name);
                return names;
              },
              [](const auto& value) -> nlohmann::json { return value; },  // bool, int, float, text, whole numbers
          });
    bj["fields"] = fields;
    behaviours.push_back(nlohmann::json(bj));
  }
  j["behaviours"] = behaviours;
  return j;
}

nlohmann::json Simulator::dump(const std::optional<Selector>& s) const {
  nlohmann::json objects = nlohmann::json::array();
  std::vector<GameObject*> list;
  if (!s) {
    list = world_->objects();
  } else if (s->indexed) {
    if (GameObject* o = selectOne(*s)) list.push_back(o);
  } else {
    list = select(*s);
  }
  for (GameObject* o : list) objects.push_back(describe(*o));
  return objects;
}

void Simulator::emitError(const std::string& text) {
  sink_->emit(engine::Event{"error", {{"text", text}}, world_->frame(), world_->time()});
}

ScriptedHand Simulator::hand() {
  return ScriptedHand(*world_, [this] { world_->step(dt_); return true; }, lastPointer_);
}

int Simulator::solve() { return hand().solve(); }

std::optional<std::string> Simulator::run(const Command& c) {
  using K = Command::Kind;
  auto target = [&](const Target& t) -> std::optional<Vec2> {
    if (!t.selector) return t.point;
    GameObject* o = selectOne(*t.selector);
    if (!o) return std::nullopt;
    const engine::Vec3 p = o->position();
    return Vec2{p.x, p.y};
  };
  switch (c.kind) {
    case K::None: break;
    case K::Dt: dt_ = c.number; break;
    case K::Frames: frames(c.count); break;
    case K::Wait: waitSeconds(c.number); break;
    case K::Press: press(c.point); break;
    case K::Move: move(c.point); break;
    case K::Release: release(); break;
    case K::Tap: {
      GameObject* o = selectOne(c.selector);
      if (!o || !o->activeInHierarchy()) return "tap: no active object matches " + c.selector.value;
      hand().tap(o->position().xy());
      break;
    }
    case K::Drag:
    case K::Hold: {
      GameObject* o = selectOne(c.selector);
      if (!o || !o->activeInHierarchy()) return "drag: no active object matches " + c.selector.value;
      auto to = target(c.target);
      if (!to) return "drag: no object matches the target";
      hand().drag(*o, *to, c.count, c.kind == K::Drag);
      break;
    }
    case K::Load: {
      // A load still waiting (after a restart, the first scene) is entered first, so
      // this one is not lost: the first request of a frame wins.
      if (world_->loadPending()) world_->step(dt_);
      const bool numeric = c.text.find_first_not_of("0123456789") == std::string::npos;
      if (numeric ? catalogue_.byIndex(c.text.size() < 6 ? std::stoi(c.text) : -1) == nullptr
                  : catalogue_.byName(c.text) == nullptr)
        return "load: no scene " + c.text;
      loadNow(c.text);
      break;
    }
    case K::Pref: prefs_->set(c.text, c.value); break;
    case K::Dump: {
      auto objects = dump(c.hasSelector ? std::optional<Selector>(c.selector) : std::nullopt);
      sink_->emit(engine::Event{"dump", {{"objects", objects}}, world_->frame(), world_->time()});
      break;
    }
    case K::Restart: restart(); break;
    case K::Solve: solve(); break;
  }
  return std::nullopt;
}

int Simulator::runScript(std::istream& in) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    auto parsed = parseCommand(line);
    if (auto* e = std::get_if<ScriptError>(&parsed)) {
      emitError("line " + std::to_string(number) + ": " + e->text);
      return 2;
    }
    if (auto err = run(std::get<Command>(parsed))) {
      emitError("line " + std::to_string(number) + ": " + *err);
      return 2;
    }
  }
  return 0;
}

}  // namespace headless

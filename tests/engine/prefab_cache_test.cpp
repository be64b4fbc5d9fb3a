// The catalogue reads and checks each prefab once for all its scenes: the scenes it makes
// are the ones each scene file gives when parsed alone, and a fault found through a
// prefab still names the scene and the place that uses it.
#include <sstream>
#include <stdexcept>

#include "test_support.h"

using namespace enginetest;

namespace {

// Has a field for each kind of reference: a single object, a list, and a sound, which may not
// point at a template. The plain number lets an ordinary value travel with them.
struct Pointing : engine::Behaviour {
  engine::ObjectRef target;
  engine::ObjectList others;
  engine::SoundRef sound;
  float edge = 0;
  // These names are the keys in the JSON texts below, and they appear again in the expected error
  // messages.
  static void reflect(engine::Fields<Pointing>& f) {
    f.field("target", &Pointing::target).field("others", &Pointing::others).field("sound", &Pointing::sound);
    f.field("edge", &Pointing::edge);
  }
};

// Files in memory; counts how often each is read.
struct Files {
  std::map<std::string, std::string> text;
  std::map<std::string, int> reads;
  // The reader it hands out points back at this object, so a Files must stay in place for as long
  // as anything may still read through the source. A catalogue that parses scenes when used reads
  // long after load has returned.
  engine::ContentSource source() {
    engine::ContentSource s;
    s.displayPrefix = "content/";
    s.read = [this](const std::string& rel) -> std::optional<std::string> {
      // Counted before the lookup, so asking for a file that does not exist counts as well. The
      // test that expects 0 reads relies on each request passing through here.
      ++reads[rel];
      auto it = text.find(rel);
      // No value means the file does not exist, which the parser reports as an unknown prefab.
      if (it == text.end()) return std::nullopt;
      return it->second;
    };
    return s;
  }
  // Writes the list of scenes, each with its position as index: {"one", "two"} gives "one" index 0
  // and file "one.json", and "two" index 1. A second call replaces the list, which leaves scenes
  // not named in it out of the game.
  void scenes(const std::vector<std::string>& names) {
    std::string list = R"({"scenes": [)";
    for (std::size_t i = 0; i < names.size(); ++i)
      list += (i ? ", " : "") + std::string(R"({"index": )") + std::to_string(i) + R"(, "name": ")" + names[i] +
              R"(", "file": ")" + names[i] + R"(.json"})";
    text["scenes/scenes.json"] = list + "]}";
  }
};

// The result refers into the behaviour's own list and is valid only as long as the definition is.
// An unknown name throws, so a misspelt field stops the test with a message.
const engine::FieldValue& field(const engine::BehaviourDef& b, const std::string& name) {
  for (const auto& f : b.fields)
    if (f.field->name == name) return f;
  throw std::runtime_error("no field " + name);
}

// A small game whose scenes share instance prefabs and templates, the shared template
// in a different place of each scene's template list.
Files sharedPrefabs() {
  Files f;
  // The fruit prefab names the clip "pop", so the clip has to exist here.
  f.text["animations.json"] = R"({"clips": {"pop": {"keys": [{"t": 0}, {"t": 0.5, "scale": 1.2}]}}})";
  f.text["prefabs/fruit.json"] = R"({"name": "fruit", "tag": "food", "sprite": {"sprite": "orange", "size": [1.5, 1.5]},
    "collider": {"shape": "circle", "radius": 0.6}, "animation": {"clips": ["pop"]},
    "behaviours": [{"class": "Marker", "id": 1}, {"class": "Pointing", "target": "./leaf", "edge": 2}],
    "children": [{"name": "leaf", "position": [0, 0.8], "sprite": {"sprite": "leaf"}}]})";
  // The file gives no name. As a template the object is called "curtain" after its file, but an
  // instance of it in a scene must bring a name. Its references lead to its child and grandchild,
  // so they have to be adjusted wherever the template lands in a scene's list.
  f.text["prefabs/curtain.json"] = R"({"shape": {"size": [40, 24], "order": 1000},
    "behaviours": [{"class": "Pointing", "target": "spark", "others": ["spark", "./spark/dot"]}],
    "children": [{"name": "spark", "sprite": {"sprite": "sparkles"}, "children": [{"name": "dot"}]}]})";
  f.text["prefabs/banner.json"] = R"({"name": "banner", "behaviours": [{"class": "Pointing", "target": "."}]})";
  // Through this prefab a scene reaches the curtain without naming it itself, as scenes two and
  // three do.
  f.text["prefabs/button.json"] = R"({"name": "button", "collider": {"size": [2, 1]},
    "behaviours": [{"class": "Pointing", "target": "prefab:curtain"}]})";
  // Instance "b" changes the sprite order and the marker id, while "a" takes the prefab's values.
  // The reference "b/leaf" goes from the scene into an instance.
  f.text["scenes/one.json"] = R"({"objects": [
    {"prefab": "fruit", "name": "a", "position": [1, 1]},
    {"prefab": "fruit", "name": "b", "position": [2, 1], "sprite": {"order": 3}, "behaviours": [{"class": "Marker", "id": 2}]},
    {"name": "host", "behaviours": [{"class": "Pointing", "target": "prefab:curtain", "others": ["a", "b/leaf"]}]}]})";
  // Here the banner is referred to before the curtain, which moves the curtain away from the front
  // of this scene's templates.
  f.text["scenes/two.json"] = R"({"background": "#102030", "objects": [
    {"name": "host", "behaviours": [{"class": "Pointing", "target": "c", "others": ["prefab:banner", "prefab:curtain", "c"]}]},
    {"prefab": "fruit", "name": "c", "children": [{"name": "leaf"}, {"prefab": "fruit", "name": "inner"}]},
    {"prefab": "button", "name": "go"}]})";
  f.text["scenes/three.json"] = R"({"objects": [{"prefab": "button", "name": "go"}, {"prefab": "fruit", "name": "d"}]})";
  f.scenes({"one", "two", "three"});
  return f;
}

// The behaviour classes the fixtures' scenes use.
class PrefabCache : public ::testing::Test {
 protected:
  PrefabCache() {
    registry.add<Marker>("Marker");
    registry.add<Pointing>("Pointing");
  }
  engine::Registry registry;
};

}  // namespace

TEST_F(PrefabCache, ScenesAreTheSameAsEachParsedAloneAndEachPrefabIsReadOnce) {
  Files files = sharedPrefabs();
  auto loaded = engine::SceneCatalogue::load(files.source(), registry);
  // The message is evaluated only when the check fails, and only then does the result hold an
  // error; otherwise this std::get would throw.
  ASSERT_TRUE(std::holds_alternative<engine::SceneCatalogue>(loaded)) << std::get<engine::ContentError>(loaded).message;
  const auto& catalogue = std::get<engine::SceneCatalogue>(loaded);
  for (const char* prefab : {"prefabs/fruit.json", "prefabs/curtain.json", "prefabs/banner.json", "prefabs/button.json"})
    EXPECT_EQ(files.reads[prefab], 1) << prefab;

  for (const auto& scene : catalogue.scenes()) {
    // Fresh files and a separate parse for each scene, so nothing prepared for an earlier scene
    // can help this one. The result is what the catalogue's scene has to match.
    Files alone = sharedPrefabs();
    auto parsed = engine::parseScene(alone.text["scenes/" + scene.name + ".json"], scene.file, alone.source(), registry,
                                     catalogue.clips());
    ASSERT_TRUE(std::holds_alternative<engine::SceneDef>(parsed)) << std::get<engine::ContentError>(parsed).message;
    EXPECT_EQ(describeScene(scene), describeScene(std::get<engine::SceneDef>(parsed))) << scene.name;
  }

  // The shared template sits at a different place in each scene, and its references
  // follow it there.
  const auto& two = *catalogue.byName("two");
  // Entry 1 of the list is the curtain; entry 0 is the banner.
  const engine::RefValue curtain = field(two.objects[0].behaviours[0], "others").refs[1];
  ASSERT_TRUE(curtain.isTemplate);
  EXPECT_EQ(two.templates[static_cast<std::size_t>(curtain.index)].name, "curtain");
  EXPECT_GT(curtain.index, 0) << "the banner comes first in scene two";
  // Templates and their children share one flat list, and references and parents are positions in
  // it. The checks below follow the curtain's references from its shifted place. Had the numbers
  // been kept from another scene, they would lead to the wrong objects.
  const auto& inside = two.templates[static_cast<std::size_t>(curtain.index)].behaviours[0];
  EXPECT_EQ(two.templates[static_cast<std::size_t>(field(inside, "target").refs[0].index)].name, "spark");
  const auto dot = static_cast<std::size_t>(field(inside, "others").refs[1].index);
  EXPECT_EQ(two.templates[dot].name, "dot");
  // Going up by parent from "dot" must pass through "spark" and end at the curtain itself.
  EXPECT_EQ(two.templates[static_cast<std::size_t>(two.templates[dot].parent)].name, "spark");
  EXPECT_EQ(two.templates[static_cast<std::size_t>(two.templates[dot].parent)].parent, curtain.index);
  // The button's own reference must lead to the same position as the host's, although it came in
  // through an instance.
  const auto& go = two.objects.back();
  EXPECT_EQ(go.name, "go");
  EXPECT_EQ(field(go.behaviours[0], "target").refs[0].index, curtain.index) << "one copy of a template per scene";
}

TEST_F(PrefabCache, ScenesParsedWhenUsedAreTheSameAsThoseParsedAtLoadInAnyOrder) {
  Files eagerFiles = sharedPrefabs();
  auto eagerLoaded = engine::SceneCatalogue::load(eagerFiles.source(), registry);
  ASSERT_TRUE(std::holds_alternative<engine::SceneCatalogue>(eagerLoaded));
  const auto& eager = std::get<engine::SceneCatalogue>(eagerLoaded);

  // Each order lets a different scene be the first to bring in the shared prefabs. The last order
  // asks for one scene only and leaves the other two to the call of scenes() further down.
  const std::vector<std::vector<std::string>> orders = {{"two", "three", "one"}, {"three", "one", "two"}, {"one"}};
  for (const auto& order : orders) {
    Files files = sharedPrefabs();
    auto loaded = engine::SceneCatalogue::load(files.source(), registry, engine::SceneParsing::WhenUsed);
    ASSERT_TRUE(std::holds_alternative<engine::SceneCatalogue>(loaded)) << std::get<engine::ContentError>(loaded).message;
    const auto& lazy = std::get<engine::SceneCatalogue>(loaded);
    for (const char* scene : {"scenes/one.json", "scenes/two.json", "scenes/three.json", "prefabs/fruit.json"})
      EXPECT_EQ(files.reads[scene], 0) << scene << " is read before its scene is used";
    // The number of scenes and their names are answered from the scene list alone, so scene two is
    // still unread afterwards.
    EXPECT_EQ(lazy.count(), 3);
    EXPECT_TRUE(lazy.contains("two"));
    EXPECT_FALSE(lazy.contains("four"));
    EXPECT_EQ(files.reads["scenes/two.json"], 0);

    for (const std::string& name : order) {
      const engine::SceneDef* scene = lazy.byName(name);
      ASSERT_NE(scene, nullptr) << name;
      // The pointers are compared, not the contents: asking by name and by index must give one and
      // the same parsed scene.
      EXPECT_EQ(scene, lazy.byIndex(eager.byName(name)->index)) << name;
      EXPECT_EQ(scene->name, name);
      EXPECT_EQ(scene->index, eager.byName(name)->index);
      EXPECT_EQ(describeScene(*scene), describeScene(*eager.byName(name))) << name << " after " << order.front();
    }
    // By now the first scene has been asked for by name several times and by index once, and its
    // file has still been read only once.
    EXPECT_EQ(files.reads["scenes/" + order.front() + ".json"], 1) << "a scene is parsed once";
    // The rest on demand; each prefab is still read once for all the scenes.
    ASSERT_EQ(lazy.scenes().size(), eager.scenes().size());
    // Calling scenes() has every scene parsed, including those the order did not name. They must
    // stand in the order of the list, whichever was parsed first.
    for (std::size_t i = 0; i < lazy.scenes().size(); ++i)
      EXPECT_EQ(describeScene(lazy.scenes()[i]), describeScene(eager.scenes()[i])) << eager.scenes()[i].name;
    for (const char* prefab : {"prefabs/fruit.json", "prefabs/curtain.json", "prefabs/banner.json", "prefabs/button.json"})
      EXPECT_EQ(files.reads[prefab], 1) << prefab;
  }
}

TEST_F(PrefabCache, AFaultThroughAPrefabAnEarlierSceneUsedNamesTheLaterScene) {
  struct Case {
    const char* what;
    std::string two;  // the second scene's file; the first one uses the same prefabs without fault
    std::string expected;
  };
  // The places in the messages count objects and behaviours after the prefab has been merged in.
  // In the second case the instance writes one Pointing entry, which belongs to the fruit's second
  // behaviour, so the message says behaviours[1] and not behaviours[0].
  const std::vector<Case> cases = {
      {"an instance's value", R"({"objects": [{"prefab": "fruit", "name": "c", "sprite": {"size": [1]}}]})",
       "content/scenes/two.json: objects[0].sprite.size: expected [x, y]"},
      {"an instance's reference",
       R"({"objects": [{"prefab": "fruit", "name": "c", "behaviours": [{"class": "Pointing", "target": "./stem"}]}]})",
       "content/scenes/two.json: objects[0].behaviours[1].target: \"./stem\": no child named \"stem\""},
      {"an instance's unknown key", R"({"objects": [{"name": "x", "children": [{"prefab": "fruit", "name": "c", "colour": 1}]}]})",
       "content/scenes/two.json: objects[0].children[0].colour: unknown key"},
      {"a template as a sound",
       R"({"objects": [{"name": "x", "behaviours": [{"class": "Pointing", "sound": "prefab:curtain"}]}]})",
       "content/scenes/two.json: objects[0].behaviours[0].sound: a sound must refer to an object of the scene"},
      {"a missing prefab", R"({"objects": [{"prefab": "fruit", "name": "c"}, {"prefab": "frut", "name": "d"}]})",
       "content/scenes/two.json: objects[1].prefab: unknown prefab \"frut\" (content/prefabs/frut.json not found)"},
      {"a missing name", R"({"objects": [{"prefab": "banner", "name": "b"}, {"prefab": "curtain"}]})",
       "content/scenes/two.json: objects[1]: missing \"name\""},
      {"templates too deep, the last one read before",
       R"({"objects": [{"name": "x", "behaviours": [{"class": "Pointing", "target": "prefab:t0"}]}]})",
       "content/prefabs/t4.json: behaviours[0].target: templates refer to each other too deeply"},
  };
  for (const Case& c : cases) {
    Files files = sharedPrefabs();
    // Builds a chain in which t0 refers to t1 and so on, up to t4, which refers to t5. Starting
    // from t0, the reference in t4 is the one that goes too deep.
    for (int i = 0; i < 5; ++i)
      files.text["prefabs/t" + std::to_string(i) + ".json"] =
          R"({"behaviours": [{"class": "Pointing", "target": "prefab:t)" + std::to_string(i + 1) + R"("}]})";
    files.text["prefabs/t5.json"] = R"({"name": "last"})";
    // Uses the fruit, the banner, the curtain and t5 without fault, so they have been read by the
    // time scene two needs them. For t5 this matters most: it is reached directly here, and having
    // been accepted once must not hide that the chain from t0 is too long.
    files.text["scenes/one.json"] = R"({"objects": [
      {"prefab": "fruit", "name": "a"}, {"prefab": "banner", "name": "b"},
      {"name": "host", "behaviours": [{"class": "Pointing", "target": "prefab:t5", "others": ["prefab:curtain"]}]}]})";
    files.text["scenes/two.json"] = c.two;
    // Scene three is left out, so the only fault the load can meet is the one in scene two.
    files.scenes({"one", "two"});
    auto loaded = engine::SceneCatalogue::load(files.source(), registry);
    ASSERT_TRUE(std::holds_alternative<engine::ContentError>(loaded)) << c.what;
    EXPECT_EQ(std::get<engine::ContentError>(loaded).message, c.expected) << c.what;
  }
}

// The same instance text again in a scene is copied from the first one's parse: the
// objects, parents, references and values are those each instance gives when parsed on
// its own (told apart here by a comment), and a fault only a later copy has names its place.
TEST_F(PrefabCache, ARepeatedInstanceIsTheSameAsOneParsedOnItsOwn) {
  Files files = sharedPrefabs();
  // The references of "glass" go to its sibling, to its parent, and with "../../lamp" out of the
  // instance to whatever stands beside it. The last one therefore leads to a different object for
  // each place the lantern is put.
  files.text["prefabs/lantern.json"] = R"({"name": "lantern", "behaviours": [{"class": "Pointing", "target": "./glass"}],
    "children": [{"name": "wick", "behaviours": [{"class": "Marker", "id": 7}]},
                 {"name": "glass", "behaviours": [{"class": "Pointing", "target": "../wick", "others": ["..", "../../lamp"]}],
                  "children": [{"name": "pane"}, {"name": "rim"}]}]})";
  // C1, C2 and C3 are places to fill in. Left empty, the three lanterns have the same text, and so
  // have the three fruits; filled with different comments, no two instances of a prefab are alike.
  const std::string scene = R"({"objects": [
    {"name": "room", "children": [{"name": "lamp"}, {"prefab": "lantern"C1}, {"prefab": "fruit", "name": "f"C1}]},
    {"prefab": "fruit", "name": "f"C2},
    {"name": "hall", "children": [{"name": "lamp"}, {"name": "shelf", "children": [{"name": "lamp"}, {"prefab": "lantern"C2}]}]},
    {"name": "yard", "children": [{"name": "lamp"}, {"prefab": "lantern"C3}, {"prefab": "fruit", "name": "f"C3}]}]})";
  // Replaces each mark until none is found, so a replacement must not contain its own mark or the
  // loop would not end. The marks are two characters long, which allows for up to nine.
  auto withComments = [&](const std::vector<std::string>& comments) {
    std::string s = scene;
    for (std::size_t i = 0; i < comments.size(); ++i)
      for (std::size_t at; (at = s.find("C" + std::to_string(i + 1))) != std::string::npos;)
        s.replace(at, 2, comments[i]);
    return s;
  };
  // A content error is thrown with its message, so a faulty scene ends the test instead of being
  // compared. The clip "pop" is given here because the fruit prefab needs it.
  auto parse = [&](const std::string& text) {
    auto parsed = engine::parseScene(text, "content/scenes/one.json", files.source(), registry, {{"pop", {}}});
    if (auto* e = std::get_if<engine::ContentError>(&parsed)) throw std::runtime_error(e->message);
    return describeScene(std::get<engine::SceneDef>(parsed));
  };
  const std::string repeated = parse(withComments({"", "", ""}));
  const std::string apart = parse(withComments({R"(, "comment": "1")", R"(, "comment": "2")", R"(, "comment": "3")"}));
  EXPECT_EQ(repeated, apart);
  // Makes sure the descriptions really hold the scene's objects, as two empty ones would be equal
  // too.
  EXPECT_NE(repeated.find("lamp"), std::string::npos);

  struct Case {
    const char* what;
    std::string scene;
    std::string expected;
  };
  std::string deep = R"({"prefab": "lantern"})";
  std::string deepPlace = "objects[1]";
  // Wraps the lantern in 31 objects, so it stands at level 32 with objects[1] as level 1. Its
  // child "glass" is at level 33 and "pane" at level 34, which is the one reported. The depth must
  // therefore be checked for the objects inside a copy too, not just for the instance itself.
  for (int i = 0; i < 31; ++i) {
    deep = R"({"name": "n", "children": [)" + deep + "]}";
    deepPlace += ".children[0]";
  }
  // In the first case the lantern in "yard" has the same text as the one in "room", where
  // "../../lamp" was found. "yard" has no lamp, so the reference has to be looked up again at the
  // new place, and the message must give that place: objects[2], then the lantern, then its second
  // child "glass".
  const std::vector<Case> cases = {
      {"a reference from inside a copy",
       R"({"objects": [{"name": "room", "children": [{"name": "lamp"}, {"prefab": "lantern"}]},
                       {"name": "hall", "children": [{"name": "lamp"}, {"prefab": "lantern", "position": [1, 0]}]},
                       {"name": "yard", "children": [{"prefab": "lantern"}]}]})",
       "content/scenes/one.json: objects[2].children[0].children[1].behaviours[0].others[1]: \"../../lamp\": no child "
       "named \"lamp\""},
      {"a copy nested too deeply",
       R"({"objects": [{"name": "room", "children": [{"name": "lamp"}, {"prefab": "lantern"}]}, )" + deep + "]}",
       "content/scenes/one.json: " + deepPlace + ".children[1].children[0]: objects nested too deeply"},
  };
  for (const Case& c : cases) {
    auto parsed = engine::parseScene(c.scene, "content/scenes/one.json", files.source(), registry, {{"pop", {}}});
    ASSERT_TRUE(std::holds_alternative<engine::ContentError>(parsed)) << c.what;
    EXPECT_EQ(std::get<engine::ContentError>(parsed).message, c.expected) << c.what;
  }
}

// Bad scene data is rejected with the file, the place and the reason; never a crash.
#include "test_support.h"
#include "platform/common/seeded_random.h"

using namespace enginetest;

namespace {
// Has a number and each kind of reference the faults below need: object, sound, picture and
// picture list. A case can thus break one field while the others keep their defaults.
struct Fielded : engine::Behaviour {
  float edge = 0;
  engine::ObjectRef target;
  engine::SoundRef sound;
  engine::Sprite picture;
  engine::SpriteList pictures;
  // The names given here are the keys a scene must use, and they end up in the messages: "edge"
  // set to "far" is reported at behaviours[1].edge, while the misspelt "egde" matches none and is
  // an unknown field.
  static void reflect(engine::Fields<Fielded>& f) {
    f.field("edge", &Fielded::edge).field("target", &Fielded::target).field("sound", &Fielded::sound);
    f.field("picture", &Fielded::picture).field("pictures", &Fielded::pictures);
  }
};

// The last two members have defaults, so a row about a scene stops after the third value. As clips
// comes after list, a row that sets clips has to pass an empty list first.
struct Case {
  const char* what;
  std::string sceneText;         // the second scene's file
  std::string expected;          // a part of the message
  std::string list = "";         // replaces the scene list when set
  std::string clips = "";        // the animation clips, when set
};

// A scene list of "one" and "two" with the given build index for "two".
std::string listWithSecondIndex(const std::string& index) {
  // The index is pasted in as text, so a test can write numbers no int holds. 4294967297 is 2^32 +
  // 1 and -4294967295 is 1 - 2^32; cut to 32 bits, both would become 1, the very index "two"
  // should have, and the fault would pass unseen.
  return R"({"scenes": [{"index": 0, "name": "one", "file": "one.json"}, {"index": )" + index +
         R"(, "name": "two", "file": "two.json"}]})";
}

// A clip "pop" with two keys: the first at t = 0, the second as given.
std::string clipWithKeys(const std::string& first, const std::string& second) {
  // Both keys are raw JSON, so a fault in the first is reported at keys[0] and one in the second
  // at keys[1].
  return R"({"clips": {"pop": {"keys": [)" + first + ", " + second + "]}}}";
}
}  // namespace

// A row breaks one thing and names the text the load has to report. Scene "one" is sound in all
// rows, so the fault comes from the second scene, the scene list or the clips.
TEST(SceneErrors, EachFaultNamesFilePlaceAndReason) {
  // Also serves as the second scene where the fault lies in the list or the clips, so that nothing
  // in the scenes can be reported first.
  const std::string ok = R"({"objects": [{"name": "a", "audio": {"clip": "pop"}}]})";
  // Two groups of rows rest on less visible values. 1e39 fits a double but not a float, whose
  // largest value is about 3.4e38, so it parses as JSON and has to be caught when it is narrowed.
  // A key without "t" counts as time 0, so two such keys repeat the time 0.
  const std::vector<Case> cases = {
      {"malformed JSON", R"({"objects": [ {"name": )", "content/scenes/two.json: malformed JSON"},
      {"unknown class", R"({"objects": [{"name": "a", "behaviours": [{"class": "Nope"}]}]})",
       "content/scenes/two.json: objects[0].behaviours[0].class: unknown behaviour class \"Nope\""},
      {"unknown field", R"({"objects": [{"name": "a", "behaviours": [{"class": "Fielded", "egde": 1}]}]})",
       "content/scenes/two.json: objects[0].behaviours[0].egde: unknown field of Fielded"},
      {"wrong type",
       R"({"objects": [{"name": "a"}, {"name": "b", "behaviours": [{"class": "Recorder"}, {"class": "Fielded", "edge": "far"}]}]})",
       "content/scenes/two.json: objects[1].behaviours[1].edge: expected a number"},
      {"dangling reference", R"({"objects": [{"name": "a", "behaviours": [{"class": "Fielded", "target": "ghost"}]}]})",
       "objects[0].behaviours[0].target: no object named \"ghost\" in the scene"},
      {"sound without audio source", R"({"objects": [{"name": "a", "behaviours": [{"class": "Fielded", "sound": "."}]}]})",
       "objects[0].behaviours[0].sound: object \"a\" has no audio source"},
      {"unknown prefab", R"({"objects": [{"prefab": "missing", "name": "a"}]})", "unknown prefab \"missing\""},
      {"bad path", R"({"objects": [{"name": "a", "behaviours": [{"class": "Fielded", "target": "./kid"}]}]})",
       "\"./kid\": no child named \"kid\""},
      {"unknown key", R"({"objects": [{"name": "a", "postion": [0, 0]}]})", "objects[0].postion: unknown key"},
      {"missing name", R"({"objects": [{"tag": "x"}]})", "objects[0]: missing \"name\""},
      {"unknown clip", R"({"objects": [{"name": "a", "animation": {"clips": ["dance"]}}]})",
       "objects[0].animation.clips[0]: unknown animation clip \"dance\""},
      {"duplicate index", ok, "scenes[1].index: build index 0 is used twice",
       R"({"scenes": [{"index": 0, "name": "one", "file": "one.json"}, {"index": 0, "name": "two", "file": "two.json"}]})"},
      {"missing scene in the list", ok, "scenes: no scene has build index 1",
       R"({"scenes": [{"index": 0, "name": "one", "file": "one.json"}, {"index": 2, "name": "two", "file": "two.json"}]})"},
      {"scene file missing", ok, "content/scenes/gone.json: the scene file listed as \"two\" cannot be read",
       R"({"scenes": [{"index": 0, "name": "one", "file": "one.json"}, {"index": 1, "name": "two", "file": "gone.json"}]})"},
      {"deep nesting", std::string(R"({"objects": [)") + [] {
         // Builds 40 objects inside one another with a leaf in the innermost, then closes them
         // all. The text is well-formed JSON, so the depth is what gets it rejected, not the
         // syntax.
         std::string s;
         for (int i = 0; i < 40; ++i) s += R"({"name": "n", "children": [)";
         s += R"({"name": "leaf"})";
         for (int i = 0; i < 40; ++i) s += "]}";
         return s;
       }() + "]}",
       "objects nested too deeply"},
      {"sound clip the recipe does not make", R"({"objects": [{"name": "a", "audio": {"clip": "pip"}}]})",
       "content/scenes/two.json: objects[0].audio.clip: the sound recipe content/sounds/sounds.json makes no clip "
       "\"pip\""},
      {"sound clip of a prefab instance",
       R"({"objects": [{"prefab": "chirp", "name": "a", "audio": {"clip": "pip"}}]})",
       "content/scenes/two.json: objects[0].audio.clip: the sound recipe content/sounds/sounds.json makes no clip "
       "\"pip\""},
      {"picture not in the atlas", R"({"objects": [{"name": "a"}, {"name": "b", "sprite": {"sprite": "ghost"}}]})",
       "content/scenes/two.json: objects[1].sprite.sprite: no picture \"ghost\" in content/art/sprites.json"},
      {"picture field not in the atlas",
       R"({"objects": [{"name": "a", "behaviours": [{"class": "Fielded", "picture": "ghost"}]}]})",
       "objects[0].behaviours[0].picture: no picture \"ghost\" in content/art/sprites.json"},
      {"picture list entry not in the atlas",
       R"({"objects": [{"name": "a", "behaviours": [{"class": "Fielded", "pictures": ["orange", "ghost"]}]}]})",
       "objects[0].behaviours[0].pictures[1]: no picture \"ghost\" in content/art/sprites.json"},
      {"negative sprite size", R"({"objects": [{"name": "a", "sprite": {"sprite": "orange", "size": [1, -2]}}]})",
       "content/scenes/two.json: objects[0].sprite.size: sprite sizes must not be negative"},
      {"draw order beyond the signed range",
       R"({"objects": [{"name": "a", "sprite": {"sprite": "orange", "order": 18446744073709551615}}]})",
       "objects[0].sprite.order: number out of range"},
      {"build index beyond the integer range", ok, "content/scenes/scenes.json: scenes[1].index: out of range",
       listWithSecondIndex("4294967297")},
      {"build index below the integer range", ok, "content/scenes/scenes.json: scenes[1].index: out of range",
       listWithSecondIndex("-4294967295")},
      {"build index beyond the signed range", ok, "content/scenes/scenes.json: scenes[1].index: out of range",
       listWithSecondIndex("18446744073709551615")},
      {"animation scale too large for a float", ok,
       "content/animations.json: clips.pop.keys[1].scale: number out of range", "",
       clipWithKeys(R"({"t": 0})", R"({"t": 0.5, "scale": 1e39})")},
      {"animation offset too large for a float", ok,
       "content/animations.json: clips.pop.keys[1].offset[0]: number out of range", "",
       clipWithKeys(R"({"t": 0})", R"({"t": 0.5, "offset": [1e39, 0]})")},
      {"animation offset not a number", ok, "content/animations.json: clips.pop.keys[1].offset[1]: expected a number",
       "", clipWithKeys(R"({"t": 0})", R"({"t": 0.5, "offset": [0, "up"]})")},
      {"negative key time", ok, "content/animations.json: clips.pop.keys[0].t: a key time must not be negative", "",
       clipWithKeys(R"({"t": -0.5})", R"({"t": 0.5})")},
      {"repeated key time", ok, "content/animations.json: clips.pop.keys[1].t: the key time 0 is repeated", "",
       clipWithKeys(R"({"t": 0})", R"({"t": 0, "scale": 2})")},
      {"repeated key time left out", ok, "content/animations.json: clips.pop.keys[1].t: the key time 0 is repeated", "",
       clipWithKeys(R"({"scale": 1})", R"({"scale": 2})")},
      {"key time not finite as a float", ok, "content/animations.json: clips.pop.keys[1].t: number out of range", "",
       clipWithKeys(R"({"t": 0})", R"({"t": 1e39})")},
      {"key times out of order", ok, "content/animations.json: clips.pop.keys[2].t: keyframes must be in time order",
       "", R"({"clips": {"pop": {"keys": [{"t": 0}, {"t": 0.5}, {"t": 0.25}]}}})"},
  };
  // A new game per row keeps the files of one case from reaching the next.
  for (const Case& c : cases) {
    TestGame g;
    g.registry.add<Fielded>("Fielded");
    // "pop" and "orange" are the names that exist here, which makes "pip" and "ghost" the faulty
    // ones. The two paths are quoted in the messages, so the expected texts above have to change
    // with them.
    g.knownNames = engine::KnownNames{{"pop"}, "content/sounds/sounds.json", {"orange"}, "content/art/sprites.json"};
    g.addScene("one", ok);
    g.addScene("two", c.sceneText);
    // The prefab's own clip is valid. In the prefab instance case the scene overrides it with
    // "pip", and the message must point at the scene's line of data, not at the prefab.
    g.addFile("prefabs/chirp.json", R"({"name": "chirp", "audio": {"clip": "pop"}})");
    // An empty string means no replacement, so an empty list file cannot be tested through this
    // table.
    if (!c.list.empty()) g.addFile("scenes/scenes.json", c.list);
    if (!c.clips.empty()) g.addFile("animations.json", c.clips);
    const std::string message = g.loadError();
    // A part of the message is enough, which is why some rows leave out the file name. No expected
    // text is empty, so an empty message fails too.
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": got \"" << message << "\"";
  }
}

// Damages a small scene 300 times and loads it. Some damage may leave the text valid, for example
// a character replaced by itself, so the message is not checked.
TEST(SceneErrors, GarbageNeverCrashes) {
  // A fixed seed, so that a failing round can be repeated.
  platform::SeededRandom rng(11);
  // Holds a position, a collider, a behaviour and a child, so that the damage reaches the reading
  // of different parts.
  const std::string base = R"({"objects": [{"name": "a", "position": [1, 2], "collider": {"size": [1, 1], "trigger": true},
    "behaviours": [{"class": "Recorder", "label": "x"}], "children": [{"name": "b"}]}]})";
  for (int i = 0; i < 300; ++i) {
    // Starts again from the base text, so a round differs from it in three characters at most and
    // much of the structure survives to be read.
    std::string text = base;
    for (int k = 0; k < 3; ++k) {
      const auto at = static_cast<std::size_t>(rng.range(0, static_cast<int>(text.size())));
      // The literal has 14 characters and its closing NUL, 15 elements in all; the bound has to
      // change along with it.
      text[at] = "{}[]\",:0-e.x\\ "[rng.range(0, 15)];
    }
    TestGame g;
    g.addScene("one", text);
    (void)g.loadError();  // must return, whatever it says
  }
}

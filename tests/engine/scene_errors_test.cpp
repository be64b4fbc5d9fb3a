// Bad scene data is rejected with the file, the place and the reason; never a crash.
#include "test_support.h"
#include "platform/common/seeded_random.h"

using namespace enginetest;

namespace {
// Loads scene data with known faults, then randomly damaged data, and looks at the message that
// loadError returns. The behaviour here supplies a number, an object reference and a sound
// reference, so that field names, value types and reference lookup can each go wrong. The table
// test puts a valid scene first and the fault in the second scene or in the scene list, while the
// random test asks only that loading returns.
struct Fielded : engine::Behaviour {
  float edge = 0;
  engine::ObjectRef target;
  engine::SoundRef sound;
  static void reflect(engine::Fields<Fielded>& f) {
    f.field("edge", &Fielded::edge).field("target", &Fielded::target).field("sound", &Fielded::sound);
  }
};

// One row of the table; a row with a list of its own usually has a valid scene text, so the list
// is the only fault.
struct Case {
  const char* what;
  std::string sceneText;         // the second scene's file
  std::string expected;          // a part of the message
  std::string list = "";         // replaces the scene list when set
};
}  // namespace

TEST(SceneErrors, EachFaultNamesFilePlaceAndReason) {
  // Always serves as the first scene, so a reported fault must come from the second scene or the
  // list.
  const std::string ok = R"({"objects": [{"name": "a", "audio": {"clip": "pop"}}]})";
  // The misspelled keys egde and postion are the faults under test; correcting them would make
  // those rows load. In the list rows, indices 0 and 2 leave a gap at 1, and gone.json is listed
  // without being added.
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
         // Builds 40 open objects around a leaf, 41 levels in all, and closes each one, so the
         // JSON is well formed and only its depth is at fault.
         std::string s;
         for (int i = 0; i < 40; ++i) s += R"({"name": "n", "children": [)";
         s += R"({"name": "leaf"})";
         for (int i = 0; i < 40; ++i) s += "]}";
         return s;
       }() + "]}",
       "objects nested too deeply"},
  };
  for (const Case& c : cases) {
    // A fresh game for each row keeps files and registrations from leaking into the next.
    TestGame g;
    // Without this, the rows that use Fielded would stop at an unknown class before reaching their
    // own fault.
    g.registry.add<Fielded>("Fielded");
    g.addScene("one", ok);
    g.addScene("two", c.sceneText);
    if (!c.list.empty()) g.addFile("scenes/scenes.json", c.list);
    const std::string message = g.loadError();
    // Searches for a part of the message, so rows may leave out the file prefix.
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": got \"" << message << "\"";
  }
}

TEST(SceneErrors, GarbageNeverCrashes) {
  // The fixed seed gives the same 300 texts on each run, so a failure can be repeated.
  platform::SeededRandom rng(11);
  const std::string base = R"({"objects": [{"name": "a", "position": [1, 2], "collider": {"size": [1, 1], "trigger": true},
    "behaviours": [{"class": "Recorder", "label": "x"}], "children": [{"name": "b"}]}]})";
  for (int i = 0; i < 300; ++i) {
    std::string text = base;
    for (int k = 0; k < 3; ++k) {
      const auto at = static_cast<std::size_t>(rng.range(0, static_cast<int>(text.size())));
      // Overwrites rather than inserts, so up to three characters differ from the base. The
      // literal has 14 characters plus its closing zero, so index 14 writes a NUL byte.
      text[at] = "{}[]\",:0-e.x\\ "[rng.range(0, 15)];
    }
    TestGame g;
    g.addScene("one", text);
    (void)g.loadError();  // must return, whatever it says
  }
}

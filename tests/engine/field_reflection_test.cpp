// Designer-set fields of every type: read from the scene file, copied with their
// references turned into the copy's own objects, and listed by the simulator's dump.
#include "scripting/object_description.h"
#include "test_support.h"

using namespace enginetest;

namespace {

// Holds a member for each field type under test. A further type needs a member here, a line in
// reflect(), a value in kScene and one in the expected listing.
struct EveryField : engine::Behaviour {
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string text;
  engine::Vec2 target;
  engine::Vec3 spot;
  engine::ObjectRef other;
  engine::SoundRef sound;
  engine::Sprite picture;
  engine::ObjectList others;
  engine::SpriteList pictures;
  engine::IntList numbers;
  static void reflect(engine::Fields<EveryField>& f) {
    f.field("flag", &EveryField::flag)
        .field("count", &EveryField::count)
        .field("speed", &EveryField::speed)
        .field("text", &EveryField::text)
        .field("target", &EveryField::target)
        .field("spot", &EveryField::spot)
        .field("other", &EveryField::other)
        .field("sound", &EveryField::sound)
        .field("picture", &EveryField::picture)
        .field("others", &EveryField::others)
        .field("pictures", &EveryField::pictures)
        .field("numbers", &EveryField::numbers);
  }
};

// Each value differs from the member's default, so a field that is not read shows up. "./child" is
// looked up from the holder, while "outside" lies beyond the tree that gets copied.
const char* kScene = R"({"objects": [
  {"name": "outside"},
  {"name": "holder", "behaviours": [
     {"class": "EveryField", "flag": true, "count": 3, "speed": 1.5, "text": "hi", "target": [1, 2], "spot": [3, 4, 5],
      "other": "./child", "sound": "./child", "picture": "apple", "others": ["./child", "outside", null],
      "pictures": ["pear", "plum"], "numbers": [7, 8]}],
   "children": [{"name": "child", "audio": {"clip": "ding"}}]}]})";

}  // namespace

TEST(FieldReflection, EveryTypeIsReadCopiedIntoTheCopyAndListed) {
  TestGame g;
  g.registry.add<EveryField>("EveryField");
  g.addScene("s", kScene);
  g.start("s");
  engine::GameObject* holder = g.obj("holder");
  ASSERT_NE(holder, nullptr);
  // Only the copy is checked below, so a value lost in reading or in copying fails the test.
  engine::GameObject* copy = g.world().spawn(*holder);
  const auto* f = copy->behaviour<EveryField>();
  ASSERT_NE(f, nullptr);
  engine::GameObject* copyChild = copy->children().at(0);
  // Compared by pointer because both children are named "child": the listing further down could
  // not tell a reference to the original from one to the copy.
  EXPECT_EQ(g.world().find(f->other), copyChild) << "a reference into the copied tree points into the copy";
  EXPECT_EQ(g.world().find(f->sound.object), copyChild);
  ASSERT_EQ(f->others.size(), 3u);
  EXPECT_EQ(g.world().find(f->others[0]), copyChild);
  EXPECT_EQ(g.world().find(f->others[1]), g.obj("outside")) << "a reference outside the tree stays";
  // The null entry keeps its slot, which is why the list has three elements and this one finds no
  // object.
  EXPECT_EQ(g.world().find(f->others[2]), nullptr);

  const nlohmann::json listed = scripting::describeObject(*copy)["behaviours"][0]["fields"];
  // Object references are listed by name, "./child" as "child", but the sound by its object's
  // clip, "ding". The fractional value 1.5 is exact in a float; one like 0.1 could differ from the
  // parsed double.
  const nlohmann::json expected = nlohmann::json::parse(R"({
    "flag": true, "count": 3, "speed": 1.5, "text": "hi", "target": [1.0, 2.0], "spot": [3.0, 4.0, 5.0],
    "other": "child", "sound": "ding", "picture": "apple", "others": ["child", "outside", null],
    "pictures": ["pear", "plum"], "numbers": [7, 8]})");
  EXPECT_EQ(listed, expected) << listed.dump();
}

// Looking behaviours up by class, spawning copies and surviving scene loads.
#include "test_support.h"

using namespace enginetest;

TEST(Lookup, InChildrenFindsTheFirstMatchOnActiveObjectsDepthFirst) {
  TestGame g;
  // Each marker has its own id, so the id found tells which object the search reached. Object
  // "root" has no marker itself, and "self" has two.
  g.addScene("s", R"({"objects": [
    {"name": "root", "children": [
      {"name": "off", "active": false, "behaviours": [{"class": "Marker", "id": 1}]},
      {"name": "first", "children": [{"name": "deep", "behaviours": [{"class": "Marker", "id": 2}]}]},
      {"name": "second", "behaviours": [{"class": "Marker", "id": 3}]}]},
    {"name": "self", "behaviours": [{"class": "Marker", "id": 4}, {"class": "Marker", "id": 5}],
     "children": [{"name": "kid", "behaviours": [{"class": "Marker", "id": 6}]}]}]})");
  g.start("s");
  auto* root = g.obj("root");
  ASSERT_NE(root->behaviourInChildren<Marker>(), nullptr);
  EXPECT_EQ(root->behaviourInChildren<Marker>()->id, 2) << "depth first, skipping the inactive child";
  EXPECT_EQ(root->behaviour<Marker>(), nullptr) << "on the object alone";
  EXPECT_EQ(g.obj("self")->behaviourInChildren<Marker>()->id, 4) << "own object first, first of two";
  // This takes "deep" out of the search too, though its own switch is untouched, and leaves
  // "second" with id 3.
  g.obj("first")->setActive(false);
  EXPECT_EQ(root->behaviourInChildren<Marker>()->id, 3);
  g.obj("root")->setActive(false);
  EXPECT_EQ(root->behaviourInChildren<Marker>(), nullptr) << "an inactive object finds nothing";
  // The search upwards begins at the object itself, so "kid" finds its own marker before those of
  // "self".
  EXPECT_EQ(g.obj("kid")->behaviourInParent<Marker>()->id, 6);
  // Only the behaviour is destroyed, not "kid". With no frame run in between, the next lookup
  // already passes over it and goes up to "self", where the first of ids 4 and 5 is taken.
  g.world().destroy(*g.obj("kid")->behaviour<Marker>());
  EXPECT_EQ(g.obj("kid")->behaviourInParent<Marker>()->id, 4) << "destroyed ones are skipped; nearest ancestor";
}

TEST(Lookup, DestroyedBehaviourGetsNoFurtherCallbackInTheSameFrame) {
  // "killer" destroys "victim"'s recorder in its update; the victim comes later in the
  // scene and must not be updated in that frame.
  struct Killer : engine::Behaviour {
    engine::ObjectRef victim;
    static void reflect(engine::Fields<Killer>& f) { f.field("victim", &Killer::victim); }
    // Runs in each of the three frames. After the first one the lookup finds no recorder on the
    // victim, so the inner check makes the later updates do nothing.
    void onUpdate() override {
      if (auto* v = world().find(victim))
        if (auto* r = v->behaviour<Recorder>()) world().destroy(*r);
    }
  };
  TestGame g;
  g.registry.add<Killer>("Killer");
  // The killer starts inactive so that the victim is created, started and updated once in peace.
  // Those calls are cleared before the killer is switched on, and whatever is recorded afterwards
  // is a callback that came too late.
  g.addScene("s", R"({"objects": [
    {"name": "killer", "behaviours": [{"class": "Killer", "victim": "victim"}], "active": false},
    {"name": "victim", "behaviours": [{"class": "Recorder"}]}]})");
  g.start("s");
  calls.clear();
  g.obj("killer")->setActive(true);
  g.frames(3);
  EXPECT_EQ(calls, std::vector<std::string>{}) << "not updated in the frame it was destroyed, nor later";
}

TEST(Spawn, CopyIsMadeAtTheTemplatesPositionWithoutParentAndRefsPointIntoTheCopy) {
  struct Pointer : engine::Behaviour {
    engine::ObjectRef target;
    static void reflect(engine::Fields<Pointer>& f) { f.field("target", &Pointer::target); }
  };
  TestGame g;
  g.registry.add<Pointer>("Pointer");
  // "./star" is looked up from the object that holds the behaviour, so it names a child within the
  // prefab.
  g.addFile("prefabs/overlay.json", R"({"name": "overlay", "position": [1, 2],
    "behaviours": [{"class": "Pointer", "target": "./star"}, {"class": "Recorder"}],
    "children": [{"name": "star", "position": [0.5, 0]}]})");
  g.addScene("s", R"({"objects": [
    {"name": "holder", "position": [3, 3], "children": [{"name": "tpl", "position": [1, 1]}]},
    {"name": "user", "behaviours": [{"class": "Pointer", "target": "prefab:overlay"}]}]})");
  g.start("s");
  // The template stands at (3, 3) + (1, 1) = (4, 4) in the world. The copy has no parent to add an
  // offset, so it must carry the whole sum as its own position.
  auto* copy = g.world().spawn(*g.obj("tpl"));
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->position(), (engine::Vec3{4, 4, 0}));
  // A "prefab:" reference resolves to a template object that can be handed to spawn like an object
  // of the scene.
  auto* tpl = g.world().find(g.get<Pointer>("user")->target);
  ASSERT_NE(tpl, nullptr);
  EXPECT_TRUE(tpl->isTemplate());
  // Cleared so that only the spawn's own calls remain: the copy's create callback runs inside
  // spawn, before any frame, and its start waits.
  calls.clear();
  auto* overlay = g.world().spawn(*tpl);
  EXPECT_EQ(calls, std::vector<std::string>{"overlay:create"});
  auto* star = g.world().find(overlay->behaviour<Pointer>()->target);
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->parent(), overlay) << "a reference inside the template points into the copy";
  EXPECT_EQ(star->position(), (engine::Vec3{1.5f, 2, 0}));
  // The first event belongs to the copy of "tpl", the second to the overlay.
  auto spawns = g.events.ofType("spawn");
  ASSERT_EQ(spawns.size(), 2u);
  EXPECT_EQ(spawns[1].fields["template"], "overlay");
}

TEST(Survivors, OutliveALoadWithWhatIsBeneathThemAndACopyFromAReloadLivesBeside) {
  struct Keeper : engine::Behaviour {
    // Each object made with this behaviour marks itself, so the copy that a reload makes is kept
    // as well.
    void onCreate() override { world().keepAcrossLoads(object()); }
  };
  TestGame g;
  g.registry.add<Keeper>("Keeper");
  g.addScene("a", R"({"objects": [{"name": "music", "behaviours": [{"class": "Keeper"}, {"class": "Ticker"}],
                                   "children": [{"name": "note"}]}, {"name": "plain"}]})");
  g.addScene("b", R"({"objects": [{"name": "other"}]})");
  g.start("a");
  g.world().loadScene("b");
  g.frames(1);
  EXPECT_NE(g.obj("music"), nullptr);
  EXPECT_NE(g.obj("note"), nullptr);
  EXPECT_EQ(g.obj("plain"), nullptr);
  EXPECT_NE(g.obj("other"), nullptr);
  g.frames(70);
  EXPECT_FALSE(g.get<Ticker>("music")->resumed.empty()) << "its routines go on";
  // The surviving "music" is still there when scene "a" makes its own, so two objects share the
  // name and the number passed to obj tells them apart.
  g.world().loadScene("a");
  g.frames(1);
  EXPECT_NE(g.obj("music", 0), nullptr);
  EXPECT_NE(g.obj("music", 1), nullptr) << "no check for an earlier survivor: both live";
}

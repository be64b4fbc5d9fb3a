// Sound cues: sounds started by enabling, click sounds on their own object, and the
// object that outlives scene loads.
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "sound/click_sound.h"

using playtest::Play;

namespace {

int played(Play& p, const std::string& clip) {
  int n = 0;
  for (const auto& e : p.events("sound")) n += e.fields["clip"] == clip ? 1 : 0;
  return n;
}

engine::Behaviour& onlyBehaviour(Play& p, const std::string& object) { return *p.obj(object).behaviours().at(0); }

}  // namespace

TEST(SoundByEnabling, SoundsOnceWhenFirstEnabledHoweverOftenItIsEnabledAgain) {
  struct Case {
    const char* object;
    const char* clip;
  };
  for (const Case& c : {Case{"fanfare", "fanfare"}, Case{"choir", "choir"}}) {
    SCOPED_TRACE(c.object);
    Play p;
    p.start("sound");
    p.wait(1);
    EXPECT_EQ(played(p, c.clip), 0);  // laid out disabled: silent
    engine::Behaviour& b = onlyBehaviour(p, c.object);
    b.setEnabled(true);
    p.frames(1);
    EXPECT_EQ(played(p, c.clip), 1);
    for (int i = 0; i < 30; ++i) {  // enabled again on later frames, as a controller does
      b.setEnabled(true);
      p.frames(1);
    }
    b.setEnabled(false);
    p.frames(1);
    b.setEnabled(true);
    p.wait(1);
    EXPECT_EQ(played(p, c.clip), 1);
  }
}

TEST(SoundByEnabling, EnabledWhenItsSceneLoadsItPlaysAsTheSceneStarts) {
  Play p;
  p.start("sound");
  ASSERT_EQ(played(p, "early"), 1);
  EXPECT_EQ(p.events("sound")[0].frame, 1);
  p.wait(2);
  EXPECT_EQ(played(p, "early"), 1);
}

TEST(ClickSound, PlaysItsOwnObjectsSourceOnEveryPress) {
  Play p;
  p.start("sound");
  for (int i = 0; i < 3; ++i) {
    p.press({-4, 0});
    p.frames(2);
    p.release();
    p.frames(2);
  }
  EXPECT_EQ(played(p, "bell"), 3);
  EXPECT_EQ(played(p, "fanfare"), 0);  // the source the scene set is replaced by its own
  EXPECT_EQ(p.world().findAudio(p.get<game::ClickSound>("bell").source), p.obj("bell").audio());

  const std::size_t sounds = p.events("sound").size();
  p.press({4, 0});  // an object without an audio source: nothing plays
  p.frames(2);
  EXPECT_EQ(p.events("sound").size(), sounds);
}

TEST(MusicClick, ItsObjectOutlivesSceneLoadsAndACopyFromAReloadLivesBesideIt) {
  Play p;
  p.start("sound");
  p.world().loadScene("elsewhere");
  p.frames(1);
  EXPECT_EQ(p.count("elsewhere_marker"), 1);
  EXPECT_EQ(p.count("bell"), 0);
  EXPECT_EQ(p.count("keeper"), 1);
  EXPECT_EQ(p.count("keeper_child"), 1);

  p.world().loadScene("sound");
  p.frames(1);
  p.world().loadScene("elsewhere");
  p.frames(1);
  ASSERT_EQ(p.count("keeper"), 2);
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& keeper = p.obj("keeper", i);
    EXPECT_TRUE(keeper.activeInHierarchy());
    ASSERT_EQ(keeper.children().size(), 1u);
    EXPECT_EQ(keeper.children()[0]->name(), "keeper_child");
  }
}

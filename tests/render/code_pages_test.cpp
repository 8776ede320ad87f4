// The GL driver's code pages let go after its start-up come back when they run again: the
// frames drawn after letting them go are the same as before, and a scene with new shaders
// still draws.
#include <gtest/gtest.h>

#include "platform/code_pages.h"
#include "render/render_support.h"

namespace {
class CodePagesTest : public GameTest {};
}  // namespace

TEST_F(CodePagesTest, FramesDrawnAfterTheDriversCodeIsLetGoAreTheSame) {
  startGame("Level16");
  ok("frames 2");
  std::string before = dataDir_ + "/before.png", after = dataDir_ + "/after.png";
  if (cmd("screenshot " + before).find("no OpenGL") != std::string::npos) GTEST_SKIP() << "no GL";
  EXPECT_GT(CodePages::release(), 0u) << "the driver's code was resident";
  ASSERT_EQ(cmd("screenshot " + after), "ok");
  Picture a, b;
  ASSERT_TRUE(a.load(before) && b.load(after));
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  EXPECT_TRUE(a.rgba == b.rgba);
  // A screen whose shaders were not compiled yet compiles and draws them.
  CodePages::release();
  ok("load Menu");
  ok("frames 2");
  ASSERT_EQ(cmd("screenshot " + dataDir_ + "/menu.png"), "ok");
  Picture m;
  ASSERT_TRUE(m.load(dataDir_ + "/menu.png"));
  EXPECT_GT(m.w, 0);
}

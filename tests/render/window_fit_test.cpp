// The first window's size on small desktops: fitted into the usable area with its frame, of the
// same shape, never below the smallest window.
#include <gtest/gtest.h>

#include "platform/render/window_fit.h"

TEST(WindowFitTest, AWindowThatDoesNotFitShrinksToTheLargestOfItsShapeThatDoes) {
  // The first two numbers of a frame come off the area's width, the last two off its height:
  // titleBar costs 2 and 21, wide 8 and 34.
  const WindowFrame none, titleBar{1, 1, 20, 1}, wide{4, 4, 30, 4};
  // With titleBar on 1280x720, 720 - 21 leaves 699 of height, and 699 * 16 / 9 = 1242.7 is cut to
  // 1242. The 320x240 minimum holds for each side alone, so 392x240 gives up the shape.
  struct Case {
    const char* what;
    int w, h, areaW, areaH;
    WindowFrame frame;
    int fitW, fitH;
  } cases[] = {
      {"fits as it is", 1280, 720, 1920, 1050, titleBar, 1280, 720},
      {"exactly the area, no frame", 1280, 720, 1280, 720, none, 1280, 720},
      {"a title bar on a desktop of its size", 1280, 720, 1280, 720, titleBar, 1242, 699},
      {"a laptop with a panel", 1280, 720, 1366, 740, titleBar, 1278, 719},
      {"too wide: the width sets the scale", 2560, 720, 1280, 1024, none, 1280, 360},
      {"upright on a landscape desktop", 720, 1280, 1280, 720, wide, 385, 686},
      {"a stored size larger than the display", 8000, 4500, 1920, 1080, titleBar, 1882, 1059},
      {"never below the smallest window", 1280, 720, 400, 300, wide, 392, 240},
      {"a frame larger than the area", 1280, 720, 20, 20, wide, 320, 240},
      {"an unknown area changes nothing", 1280, 720, 0, 0, titleBar, 1280, 720},
  };
  for (const Case& c : cases) {
    // Copies, because fitWindow writes the fitted size back into its first two arguments.
    int w = c.w, h = c.h;
    fitWindow(w, h, c.areaW, c.areaH, c.frame);
    EXPECT_EQ(w, c.fitW) << c.what;
    EXPECT_EQ(h, c.fitH) << c.what;
  }
}

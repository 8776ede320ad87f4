// The folders the game makes for itself are private to the player (0700) whatever the umask;
// folders that exist already keep their mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "support/game_fixture.h"

namespace {
unsigned modeOf(const std::string& path) {
  struct stat st {};
  // The mask keeps the set-id and sticky bits too, so a stray one fails the comparison. A failed
  // stat gives 0, which matches no expected mode.
  return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}
}  // namespace

TEST(PathsTest, FoldersTheGameMakesAreOwnerOnlyUnderAnyUmask) {
  std::string root = freshTempDir("private-dirs");
  std::filesystem::create_directory(root + "/shared");
  ::chmod((root + "/shared").c_str(), 0755);
  // The last mask is the hard one: 0700 without the bits of 0277 is 0500, and an ordinary user
  // cannot create the next folder inside that.
  for (mode_t mask : {0000, 0022, 0077, 0277}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    const std::string base = root + "/u" + std::to_string(mask);
    // The umask belongs to the whole process, so it is put back before the assertions, which may
    // leave the test early.
    mode_t before = ::umask(mask);
    std::error_code ec, ec2;
    bool made = makePrivateDirs(base + "/share/railhaul", ec);
    // Only the last folder is new here; its parent must keep 0755.
    bool inShared = makePrivateDirs(root + "/shared/railhaul-" + std::to_string(mask), ec2);
    ::umask(before);
    ASSERT_TRUE(made) << ec.message();
    ASSERT_TRUE(inShared) << ec2.message();
    for (const std::string& dir : {base, base + "/share", base + "/share/railhaul",
                                   root + "/shared/railhaul-" + std::to_string(mask)})
      EXPECT_EQ(modeOf(dir), 0700u) << dir;
  }
  EXPECT_EQ(modeOf(root + "/shared"), 0755u) << "a folder that was there already is left as it is";
  std::error_code ec;
  EXPECT_FALSE(makePrivateDirs("", ec));
  std::filesystem::remove_all(root);
}

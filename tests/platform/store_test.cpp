// The progress store: typed values, defaults for absent keys, durability when the process is
// killed, and a damaged file moved aside without losing it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/store.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;

TEST(StoreTest, TypedValuesAndAbsentKeys) {
  std::string dir = freshTempDir("store");
  Store s;
  ASSERT_EQ(s.open(dir + "/p.db"), "");
  EXPECT_FALSE(s.hasKey("bonusLevelStatus"));
  EXPECT_EQ(s.getInt("bonusLevelStatus"), 0);
  EXPECT_EQ(s.getInt("bonusLevelStatus", 7), 7);
  EXPECT_EQ(s.getString("PlayDate"), "");
  s.setInt("totalCoins", 1000);
  s.setInt("totalCoins", -5);
  EXPECT_EQ(s.getInt("totalCoins"), -5) << "a set replaces";
  s.setString("ClaimDone", "no");
  EXPECT_TRUE(s.hasKey("ClaimDone"));
  EXPECT_EQ(s.getInt("ClaimDone", 3), 3) << "a text read as an integer gives the default";
  EXPECT_EQ(s.getString("totalCoins"), "") << "an integer read as a text gives the empty text";
  EXPECT_FALSE(s.hasKey("totalcoins")) << "keys are case-sensitive";
  s.setString("weird'key;--", "value with 'quotes' and \"more\"");
  EXPECT_EQ(s.getString("weird'key;--"), "value with 'quotes' and \"more\"");
  s.close();
  Store again;
  ASSERT_EQ(again.open(dir + "/p.db"), "");
  EXPECT_EQ(again.getInt("totalCoins"), -5);
  fs::remove_all(dir);
}

TEST(StoreTest, EverySetSurvivesAProcessKilledRightAfterIt) {
  std::string dir = freshTempDir("store-kill");
  std::string file = dir + "/p.db";
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Store s;
    s.open(file);
    for (int i = 1; i <= 500; ++i) {
      s.setInt("k" + std::to_string(i), i);
      if (i == 500) {
        char c = 1;
        (void)!write(pipefd[1], &c, 1);
      }
    }
    for (;;) pause();  // killed here, with the store still open
  }
  char c;
  ASSERT_EQ(read(pipefd[0], &c, 1), 1);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  Store s;
  ASSERT_EQ(s.open(file), "");
  for (int i = 1; i <= 500; ++i) ASSERT_EQ(s.getInt("k" + std::to_string(i)), i) << i;
  fs::remove_all(dir);
}

TEST(StoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
  std::string dir = freshTempDir("store-bad");
  std::string file = dir + "/progress.db";
  std::string garbage = "this is not a database, but it is someone's file\n";
  for (int i = 0; i < 200; ++i) garbage += "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
  std::ofstream(file) << garbage;
  Store s;
  std::string note = s.open(file);
  ASSERT_NE(note, "");
  EXPECT_NE(note.find("moved to"), std::string::npos);
  ASSERT_TRUE(s.isOpen());
  s.setInt("totalCoins", 1000);
  EXPECT_EQ(s.getInt("totalCoins"), 1000);
  int kept = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("progress.db.damaged-") == 0) {
      std::ifstream in(e.path());
      std::string content((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(content, garbage) << "the old file is kept as it was";
      ++kept;
    }
  EXPECT_EQ(kept, 1);
  fs::remove_all(dir);
}

TEST(StoreTest, AGroupOfSetsIsStoredWholeOrNotAtAll) {
  std::string dir = freshTempDir("store-group");
  std::string file = dir + "/p.db";
  Store s;
  ASSERT_EQ(s.open(file), "");
  s.setInt("RewardCount", 2);
  {
    StoreTransaction t(s);
    s.setInt("RewardCount", 3);
    s.setString("ClaimDone", "yes");
    EXPECT_EQ(s.getInt("RewardCount"), 3) << "reads inside the group see its sets";
  }  // left without commit
  EXPECT_EQ(s.getInt("RewardCount"), 2);
  EXPECT_FALSE(s.hasKey("ClaimDone"));
  {
    StoreTransaction outer(s);
    s.setInt("RewardCount", 4);
    {
      StoreTransaction inner(s);
      s.setInt("TotalBar", 5);
      EXPECT_TRUE(inner.commit());
    }
    EXPECT_TRUE(outer.commit());
  }
  // A process killed in the middle of a group leaves none of it behind.
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Store c;
    c.open(file);
    c.begin();
    c.setInt("RewardCount", 99);
    c.setString("ClaimDone", "yes");
    char b = 1;
    (void)!write(pipefd[1], &b, 1);
    for (;;) pause();
  }
  char b;
  ASSERT_EQ(read(pipefd[0], &b, 1), 1);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  s.close();
  Store again;
  ASSERT_EQ(again.open(file), "");
  EXPECT_EQ(again.getInt("RewardCount"), 4);
  EXPECT_EQ(again.getInt("TotalBar"), 5);
  EXPECT_FALSE(again.hasKey("ClaimDone"));
  fs::remove_all(dir);
}

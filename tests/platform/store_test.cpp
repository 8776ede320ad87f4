// The progress store: typed values, defaults for absent keys, durability when the process is
// killed, a damaged file moved aside without losing it, and a store that cannot be written read as
// it is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "app/console.h"
#include "platform/store.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

// A disk that refuses what a read-only folder or a full disk refuses, in front of SQLite's own
// file layer, so that the failures are the real ones whoever runs the tests (root ignores modes).
class FaultyDisk {
 public:
  enum class Mode { Sound, ReadOnly, Full };
  FaultyDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "faulty-disk";
    vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &FaultyDisk::open;
    vfs_.xDelete = [](sqlite3_vfs* v, const char* n, int sync) {
      auto* d = static_cast<FaultyDisk*>(v->pAppData);
      return d->mode == Mode::ReadOnly ? SQLITE_IOERR_DELETE : d->real_->xDelete(d->real_, n, sync);
    };
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultyDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  Mode mode = Mode::Sound;

 private:
  struct File {
    sqlite3_file base;
    FaultyDisk* disk;
    sqlite3_file* real;
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static int open(sqlite3_vfs* v, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* d = static_cast<FaultyDisk*>(v->pAppData);
    auto* f = reinterpret_cast<File*>(file);
    f->disk = d;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    if (d->mode == Mode::ReadOnly && (flags & SQLITE_OPEN_READWRITE))
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    int rc = d->real_->xOpen(d->real_, name, f->real, flags, outFlags);
    file->pMethods = rc == SQLITE_OK ? &methods() : nullptr;
    return rc;
  }
  static const sqlite3_io_methods& methods() {
    static const sqlite3_io_methods m = [] {
      sqlite3_io_methods io{};
      io.iVersion = 3;
      io.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
      io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); };
      io.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        if (reinterpret_cast<File*>(f)->disk->mode == Mode::Full) return SQLITE_FULL;
        return real(f)->pMethods->xWrite(real(f), b, n, o);
      };
      io.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); };
      io.xSync = [](sqlite3_file* f, int fl) { return real(f)->pMethods->xSync(real(f), fl); };
      io.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); };
      io.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
      io.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
      io.xCheckReservedLock = [](sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); };
      io.xFileControl = [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); };
      io.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
      io.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
      io.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
        return real(f)->pMethods->xShmMap(real(f), pg, sz, ext, p);
      };
      io.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); };
      io.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
      io.xShmUnmap = [](sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); };
      io.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        *p = nullptr;  // no memory-mapped pages: every read goes through xRead
        return SQLITE_OK;
      };
      io.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
      return io;
    }();
    return m;
  }
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
};

int damagedCopies(const std::string& dir) {
  int n = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) ++n;
  return n;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void writeStore(const std::string& file, int coins) {
  Store s;
  ASSERT_EQ(s.open(file), "");
  ASSERT_TRUE(s.setInt("totalCoins", coins));
  ASSERT_TRUE(s.setString("ClaimDone", "yes"));
}

}  // namespace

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

// A damaged store in a folder the game may not change cannot be set aside: it is left exactly as
// it was, and the log and the answer say so instead of claiming a move. Root may change any
// folder, so the store is opened by a child that runs as nobody.
TEST(StoreTest, DamagedStoreThatCannotBeMovedIsLeftAndTheLogSaysSo) {
  std::string dir = freshTempDir("store-stuck");
  std::string file = dir + "/progress.db";
  std::ofstream(file) << "not a database, and the folder may not be changed\n";
  ::chmod(file.c_str(), 0644);
  ::chmod(dir.c_str(), 0555);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(out[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    std::ostringstream log;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    spdlog::default_logger()->sinks().push_back(sink);
    Store s;
    std::string note = s.open(file);
    bool saved = s.setInt("totalCoins", 5);
    std::string report = note + "\n" + (saved ? "saved" : "kept") + " " + std::to_string(s.getInt("totalCoins")) +
                         "\n" + s.takeNotice() + "\n" + log.str();
    if (write(out[1], report.data(), report.size()) < 0) _exit(3);
    _exit(0);
  }
  ::close(out[1]);
  std::string report;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
  ::close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ::chmod(dir.c_str(), 0700);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot run a child as nobody here";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
  std::string note = report.substr(0, report.find('\n'));
  EXPECT_NE(note.find("could not be moved aside (Permission denied)"), std::string::npos) << note;
  EXPECT_NE(note.find("left as it is"), std::string::npos) << note;
  EXPECT_EQ(report.find("moved to"), std::string::npos) << report;
  EXPECT_NE(report.find("kept 5"), std::string::npos) << "the set is kept in memory and answered as not saved\n" << report;
  EXPECT_NE(report.find("Progress cannot be saved now"), std::string::npos) << report;
  EXPECT_NE(report.find("[error] " + note), std::string::npos) << "the log says the same\n" << report;
  EXPECT_EQ(fileBytes(file), "not a database, and the folder may not be changed\n");
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) files += e.path() != file;
  EXPECT_EQ(files, 0) << "nothing was made beside the damaged file";
  fs::remove_all(dir);
}

// A store that cannot be written is read as it is, never set aside: the player's progress is
// there on this start, the sets are answered as failures and kept, and they reach the file once
// it takes writes again.
TEST(StoreTest, UnwritableStoreIsReadAsItIsAndKeepsItsSets) {
  for (auto mode : {FaultyDisk::Mode::ReadOnly, FaultyDisk::Mode::Full}) {
    SCOPED_TRACE(mode == FaultyDisk::Mode::ReadOnly ? "read-only folder" : "full disk");
    std::string dir = freshTempDir("store-unwritable");
    std::string file = dir + "/progress.db";
    writeStore(file, 5000);
    {
      FaultyDisk disk;
      disk.mode = mode;
      Store s;
      std::string note = s.open(file);
      // A full disk still opens; it shows at the first set.
      if (mode == FaultyDisk::Mode::ReadOnly) {
        EXPECT_NE(note.find("cannot be saved"), std::string::npos) << note;
      }
      EXPECT_EQ(damagedCopies(dir), 0) << "a sound store is never set aside";
      EXPECT_EQ(s.getInt("totalCoins"), 5000);
      EXPECT_EQ(s.getString("ClaimDone"), "yes");
      EXPECT_FALSE(s.setInt("newkey", 77)) << "a set that was not written reports it";
      EXPECT_FALSE(s.setInt("totalCoins", 6000));
      EXPECT_EQ(s.getInt("newkey"), 77) << "the game goes on with what it set";
      EXPECT_NE(s.takeNotice(), "");
      EXPECT_EQ(s.takeNotice(), "") << "the player is told once";
      disk.mode = FaultyDisk::Mode::Sound;
      s.close();  // the file takes writes again: what was kept is written
    }
    Store again;
    ASSERT_EQ(again.open(file), "");
    EXPECT_EQ(again.getInt("newkey"), 77);
    EXPECT_EQ(again.getInt("totalCoins"), 6000);
    EXPECT_EQ(damagedCopies(dir), 0);
    fs::remove_all(dir);
  }
}

// A store that fills the disk in the middle of play: the failed sets are retried and written.
TEST(StoreTest, SetsThatFailOnAFullDiskAreWrittenWhenThereIsRoomAgain) {
  std::string dir = freshTempDir("store-full");
  std::string file = dir + "/progress.db";
  FaultyDisk disk;
  Store s;
  ASSERT_EQ(s.open(file), "");
  ASSERT_TRUE(s.setInt("totalCoins", 1000));
  disk.mode = FaultyDisk::Mode::Full;
  EXPECT_FALSE(s.setInt("totalCoins", 2000));
  EXPECT_FALSE(s.setString("PlayDate", "today"));
  EXPECT_EQ(s.unsavedCount(), 2u);
  disk.mode = FaultyDisk::Mode::Sound;
  s.close();
  Store again;
  ASSERT_EQ(again.open(file), "");
  EXPECT_EQ(again.getInt("totalCoins"), 2000);
  EXPECT_EQ(again.getString("PlayDate"), "today");
  fs::remove_all(dir);
}

// Another program holding the store: a short hold is waited out, a long one leaves the file as it
// is and the game reads it.
TEST(StoreTest, LockedStoreIsWaitedForAndNeverSetAside) {
  std::string dir = freshTempDir("store-locked");
  std::string file = dir + "/progress.db";
  writeStore(file, 4200);
  Store::setLockWaitMs(100);
  for (bool released : {true, false}) {
    SCOPED_TRACE(released ? "released while waiting" : "held throughout");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread release;
    if (released) release = std::thread([other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      sqlite3_exec(other, "COMMIT; PRAGMA locking_mode=NORMAL; SELECT 1 FROM prefs;", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    });
    Store s;
    std::string note = s.open(file);
    if (release.joinable()) release.join();
    EXPECT_EQ(damagedCopies(dir), 0);
    EXPECT_EQ(s.getInt("totalCoins"), 4200);
    if (released) {
      EXPECT_EQ(note, "");
      EXPECT_TRUE(s.setInt("afterWait", 1));
    } else {
      EXPECT_NE(note.find("cannot be saved"), std::string::npos) << note;
      EXPECT_FALSE(s.setInt("whileHeld", 2));
      sqlite3_close(other);
      s.close();
      Store again;
      ASSERT_EQ(again.open(file), "");
      EXPECT_EQ(again.getInt("whileHeld"), 2) << "written once the other program let go";
    }
  }
  Store::setLockWaitMs(2000);
  fs::remove_all(dir);
}

// The copy set aside is the damaged file exactly, and a second damage in the same second gets a
// name of its own instead of replacing the first copy.
TEST(StoreTest, DamagedCopiesAreExactAndNeverReplaceEachOther) {
  std::string dir = freshTempDir("store-copies");
  std::string file = dir + "/progress.db";
  {
    // A sound database in the classic journal mode, then one of its pages overwritten.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER,"
                 " tvalue TEXT) WITHOUT ROWID;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<400)"
                 " INSERT INTO prefs SELECT 'key' || i, 0, i, NULL FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 * 2 + 8);
    f << std::string(600, '\x7f');
  }
  std::string damaged = fileBytes(file);
  Store s;
  EXPECT_NE(s.open(file).find("moved to"), std::string::npos);
  s.close();
  std::ofstream(file) << "second damage, same second";
  Store t;
  EXPECT_NE(t.open(file).find("moved to"), std::string::npos);
  t.close();
  std::vector<std::string> copies;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos &&
        e.path().filename().string().find("-wal") == std::string::npos &&
        e.path().filename().string().find("-shm") == std::string::npos)
      copies.push_back(fileBytes(e.path().string()));
  ASSERT_EQ(copies.size(), 2u);
  std::sort(copies.begin(), copies.end());
  EXPECT_TRUE(copies[0] == damaged || copies[1] == damaged) << "the first copy is the file byte for byte";
  EXPECT_TRUE(copies[0] == "second damage, same second" || copies[1] == "second damage, same second");
  fs::remove_all(dir);
}

// A row whose kind the game never writes reads as absent, not as an empty text.
TEST(StoreTest, ValueOfUnknownKindReadsAsAbsent) {
  std::string dir = freshTempDir("store-kind");
  std::string file = dir + "/progress.db";
  writeStore(file, 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('PlayDate', 7, 3, 'x')", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  Store s;
  ASSERT_EQ(s.open(file), "");
  EXPECT_FALSE(s.hasKey("PlayDate"));
  EXPECT_EQ(s.kindOf("PlayDate"), Store::Kind::Absent);
  EXPECT_EQ(s.getString("PlayDate", "default"), "default");
  EXPECT_EQ(s.getInt("PlayDate", 9), 9);
  fs::remove_all(dir);
}

// A count read from a tampered file: whatever no count can be reads as 0, and the file keeps it.
TEST(StoreTest, CountsOutsideZeroToTheLargestIntegerReadAsZeroAndStayInTheFile) {
  std::string dir = freshTempDir("store-count");
  std::string file = dir + "/progress.db";
  writeStore(file, 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('negative', 0, -5, NULL), ('zero', 0, 0, NULL),"
                         " ('most', 0, 2147483647, NULL), ('above', 0, 4294967291, NULL),"
                         " ('words', 1, NULL, '12')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  struct Case {
    const char* key;
    int32_t count;
  } cases[] = {{"negative", 0}, {"zero", 0}, {"most", 2147483647}, {"above", 0}, {"words", 7}, {"absent", 7}};
  Store s;
  ASSERT_EQ(s.open(file), "");
  for (const Case& c : cases) EXPECT_EQ(s.getCount(c.key, 7), c.count) << c.key;
  EXPECT_EQ(s.getInt("negative"), -5) << "reading changes nothing";
  s.close();
  ASSERT_EQ(s.open(file), "");
  EXPECT_EQ(s.getInt("negative"), -5);
  fs::remove_all(dir);
}

// The console answers what the store did: a value that was not written is an error.
TEST(StoreTest, ConsoleAnswersErrorForAValueThatWasNotSaved) {
  std::string dir = freshTempDir("store-console");
  std::string file = dir + "/progress.db";
  writeStore(file, 10);
  FaultyDisk disk;
  disk.mode = FaultyDisk::Mode::ReadOnly;
  Prefs::store().open(file);
  Console c;
  EXPECT_EQ(c.execute("pref set newkey int 77").rfind("error", 0), 0u);
  EXPECT_EQ(c.execute("pref set other text hello").rfind("error", 0), 0u);
  EXPECT_EQ(c.execute("pref get totalCoins"), "ok int 10");
  disk.mode = FaultyDisk::Mode::Sound;
  Prefs::store().close();
  Prefs::store().open(file);
  EXPECT_EQ(c.execute("pref set third int 3"), "ok");
  EXPECT_EQ(c.execute("pref get newkey"), "ok int 77");
  Prefs::store().close();
  fs::remove_all(dir);
}

// A child sets values and is killed at random moments while it sets them, many times: every
// value whose set had returned when it died is in the file, and the file is never taken for damaged.
TEST(StoreTest, NoAnsweredSetIsLostToKillNine) {
  std::string dir = freshTempDir("store-kill-loop");
  std::string file = dir + "/progress.db";
  std::mt19937 rng(12345);
  int answered = 0;
  for (int round = 0; round < 40; ++round) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipefd[0]);
      Store s;
      if (!s.open(file).empty()) _exit(3);
      for (int i = answered + 1;; ++i) {
        if (!s.setInt("k" + std::to_string(i), i) || !s.setString("t", std::to_string(i))) _exit(4);
        if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(5);
      }
    }
    close(pipefd[1]);
    // The kill comes a random while after the round's first answered set, however slowly the
    // child is scheduled: a kill before it would leave the round with nothing to check.
    int v = 0;
    bool first = read(pipefd[0], &v, sizeof v) == sizeof v;
    if (first) {
      answered = std::max(answered, v);
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(first && WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
    while (read(pipefd[0], &v, sizeof v) == sizeof v) answered = std::max(answered, v);
    close(pipefd[0]);
    Store s;
    ASSERT_EQ(s.open(file), "") << "round " << round;
    for (int i = 1; i <= answered; ++i) {
      ASSERT_EQ(s.getInt("k" + std::to_string(i)), i) << "round " << round;
    }
    if (answered > 0) {
      EXPECT_GE(std::stoi(s.getString("t", "0")), answered);
    }
  }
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

// SQLite-backed progress store.
#include "platform/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/log.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {
// Shared by all Store objects in the process; openFile() and flush() copy it into the connection's
// busy timeout.
int gLockWaitMs = 2000;
// While values wait in memory, a retry waits only briefly for a lock: the frame goes on.
constexpr int kRetryLockWaitMs = 20;
constexpr double kRetryEverySeconds = 2.0;

// Steady clock: a change of the system time neither stalls the retries nor bunches them up.
double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The low byte of an SQLite result is its primary code, so extended codes count as well:
// SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int rc) { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; }
bool isLock(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Escapes the three characters that would end or alter the path within a URI: "a?b.db" becomes
// "file:a%3Fb.db". Without this, the rest of such a name would be taken for query parameters or a
// fragment.
std::string uriPath(const std::string& path) {
  std::string out = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// A rename that never replaces an existing file.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two errors mean that the flag is not supported; any other, EEXIST among them, is
  // the real answer and goes to the caller.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: check, then rename.
  std::error_code ec;
  if (fs::exists(to, ec)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
}  // namespace

// An open connection takes up a new value at its next write in flush(), not at once.
void Store::setLockWaitMs(int ms) { gLockWaitMs = ms; }

Store::~Store() { close(); }

// Statements are finalized first, because sqlite3_close refuses a connection that still has some.
// Kept values, the notice and the group depth are left alone, so flush() can reopen the file
// halfway through without losing anything.
void Store::closeDb() {
  if (get_) sqlite3_finalize(get_);
  if (put_) sqlite3_finalize(put_);
  get_ = put_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  writable_ = false;
}

std::string Store::startAfresh() {
  std::string path = path_;
  if (path.empty()) return "no progress store is open";
  close();  // the journal is written into the file first, so the file aside is whole
  bool moved = false;
  std::string note = moveAside("reset by the player", moved, "reset");
  // Runs whether or not the move worked: if the rename failed, this opens the old file again and
  // the old progress stays in use.
  std::string reopened = open(path);
  LOG_INFO("{}", note);
  return moved ? "progress was reset; the old progress was kept" : note + (reopened.empty() ? "" : "; " + reopened);
}

// An unfinished group is dropped first, so that the last flush does not write half of it. path_
// outlives the close.
void Store::close() {
  if (depth_ > 0) rollback();
  if (open_ && !kept_.empty()) {
    // Lifts the pause between retries; otherwise flush() could refuse this last attempt without
    // touching the file.
    nextRetry_ = 0;
    if (!flush()) {
      std::string keys;
      for (auto& [k, v] : kept_) keys += (keys.empty() ? "" : ", ") + k;
      LOG_ERROR("progress store '{}': {} value(s) could not be saved before the end: {}", path_, kept_.size(), keys);
    }
  }
  closeDb();
  open_ = unread_ = noticeGiven_ = false;
  kept_.clear();
  notice_.clear();
  nextRetry_ = 0;
}

// Ok means sound and readable, not writable: a read-only file also gives Ok, with err and code
// filled in, so callers must test writable_ too. It leaves path_ and kept_ as they are, which lets
// both open() and flush() use it.
Store::Outcome Store::openFile(std::string& err, int& code, int waitMs) {
  closeDb();
  // The message arrives as a string of its own, made before closeDb() frees the connection that
  // SQLite's text belongs to.
  auto failed = [&](int rc, const std::string& msg) {
    code = rc;
    err = msg;
    closeDb();
    return isDamage(rc) ? Outcome::Damaged : Outcome::Unwritable;
  };
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  // SQLite usually hands back a connection even when opening fails, and it holds the better
  // message; it is null when there was no memory for one.
  if (rc != SQLITE_OK) return failed(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(db_, waitMs);
  // The integrity check comes before anything that writes, so that a damaged file is set aside
  // exactly as it was found.
  sqlite3_stmt* chk = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &chk, nullptr);
  if (rc != SQLITE_OK) return failed(rc, sqlite3_errmsg(db_));
  rc = sqlite3_step(chk);
  std::string verdict;
  // A sound file gives the single row "ok"; otherwise the rows describe problems, and the first is
  // enough for the note.
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(chk, 0);
    verdict = t ? reinterpret_cast<const char*>(t) : "";
  }
  // Copied before the finalize, since later calls on the connection may replace the message.
  std::string msg = sqlite3_errmsg(db_);
  sqlite3_finalize(chk);
  if (rc != SQLITE_ROW) return failed(rc, msg);
  // The check itself ran without an error, so the code is supplied here; SQLITE_CORRUPT is what
  // makes failed() answer Damaged.
  if (verdict != "ok") return failed(SQLITE_CORRUPT, "integrity check failed: " + verdict);
  // NORMAL in WAL mode: a committed set survives the process being killed at any point.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
      " ivalue INTEGER, tvalue TEXT) WITHOUT ROWID;";
  char* m = nullptr;
  rc = sqlite3_exec(db_, setup, nullptr, nullptr, &m);
  if (rc != SQLITE_OK) {
    std::string why = m ? m : sqlite3_errstr(rc);
    sqlite3_free(m);
    return failed(rc, why);
  }
  // CREATE TABLE IF NOT EXISTS accepts a prefs table with other columns, so a foreign database
  // shows itself only here, when the columns are named.
  if (sqlite3_prepare_v2(db_, "SELECT kind, ivalue, tvalue FROM prefs WHERE key=?1", -1, &get_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs(key, kind, ivalue, tvalue) VALUES(?1, ?2, ?3, ?4)"
                         " ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, ivalue=excluded.ivalue,"
                         " tvalue=excluded.tvalue",
                         -1, &put_, nullptr) != SQLITE_OK) {
    // A sound database of another program: not ours to write into.
    return failed(SQLITE_NOTADB, std::string("not a progress store: ") + sqlite3_errmsg(db_));
  }
  // flush() may have opened with the short wait; from here on the normal one applies.
  sqlite3_busy_timeout(db_, gLockWaitMs);
  // SQLite may fall back to read-only access though writing was asked for, so the connection is
  // asked what it got.
  writable_ = sqlite3_db_readonly(db_, "main") == 0;
  if (!writable_) {
    code = SQLITE_READONLY;
    err = "the file is read-only";
  }
  return Outcome::Ok;
}

// Reading what can be read of a store that cannot be written: plainly, else as a file that no
// one changes (which also reads past another program's lock).
bool Store::openReadOnly() {
  // On success only get_ is prepared; put_ stays null and writable_ false, which makes flush() try
  // openFile() again before it writes.
  closeDb();
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string name = attempt == 0 ? path_ : uriPath(path_) + "?immutable=1";
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX | (attempt == 0 ? 0 : SQLITE_OPEN_URI);
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db_, kRetryLockWaitMs);
      if (sqlite3_prepare_v2(db_, "SELECT kind, ivalue, tvalue FROM prefs WHERE key=?1", -1, &get_, nullptr) ==
          SQLITE_OK) {
        // Counting the rows makes SQLite really read the table, so a file that opens but cannot be
        // read fails here and not at the first fetch.
        sqlite3_stmt* probe = nullptr;
        bool reads = sqlite3_prepare_v2(db_, "SELECT count(*) FROM prefs", -1, &probe, nullptr) == SQLITE_OK &&
                     sqlite3_step(probe) == SQLITE_ROW;
        sqlite3_finalize(probe);
        if (reads) return true;
      }
    }
    closeDb();
  }
  return false;
}

std::string Store::moveAside(const std::string& why, bool& moved, const char* label) {
  moved = false;
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
  // Gives names like "progress.db.damaged-1700000000"; a second one within the same second gets
  // "-2" at its end.
  std::string base = path_ + "." + label + "-" + std::to_string(stamp);
  // A store that is set aside on purpose (a reset) was read well: the log says why it went.
  const std::string what = "progress store '" + path_ + "' " +
                           (std::string(label) == "reset" ? "is set aside (" : "could not be read (") + why + ")";
  std::string aside;
  // Starts as EEXIST so that the loop is entered. Only a taken name leads to another try; success
  // or any other error ends it.
  int err = EEXIST;
  for (int n = 1; n < 1000 && err == EEXIST; ++n) {
    aside = n == 1 ? base : base + "-" + std::to_string(n);
    std::error_code ec;
    // A journal left under this name would be read as belonging to the file moved there, so the
    // name counts as taken.
    if (fs::exists(aside + "-wal", ec)) continue;
    err = renameNoReplace(path_, aside);
  }
  if (err != 0) {
    return what + " and could not be moved aside (" +
           std::strerror(err) + "); it is left as it is and progress is kept in memory only";
  }
  // The journal goes with its file: a stale one beside a fresh store would be replayed into it.
  std::string problems;
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ec;
    if (!fs::exists(path_ + suffix, ec)) continue;
    if (int e = renameNoReplace(path_ + suffix, aside + suffix); e != 0)
      problems += std::string("; its '") + suffix + "' file could not be moved (" + std::strerror(e) + ")";
  }
  // The main file has gone but part of its journal is still at the old path. moved stays false, so
  // that open() starts no fresh store beside it.
  if (!problems.empty()) {
    return what + "; it was moved to '" + aside + "'" +
           problems + "; progress is kept in memory only";
  }
  moved = true;
  return what + "; it was moved to '" + aside + "' and a fresh store was started";
}

// The first reason stands until flush() succeeds and clears it, so a failure that repeats at each
// retry is logged and shown once.
void Store::fail(const std::string& why) {
  if (!notice_.empty()) return;
  notice_ = "Progress cannot be saved now (" + why + "); it is kept and saved as soon as the store allows.";
  noticeGiven_ = false;
  LOG_ERROR("progress store '{}': saving does not work now: {}", path_, why);
}

std::string Store::takeNotice() {
  if (notice_.empty() || noticeGiven_) return "";
  noticeGiven_ = true;
  return notice_;
}

std::string Store::open(const std::string& path) {
  // Must come before path_ changes: values still kept belong to the previous file and are written
  // there.
  close();
  path_ = path;
  open_ = true;
  badCounts_.clear();
  std::error_code ec;
  if (path != ":memory:" && fs::path(path).has_parent_path()) makePrivateDirs(fs::path(path).parent_path().string(), ec);
  std::string err;
  int code = SQLITE_OK;
  Outcome o = Outcome::Unwritable;
  // Another program holding the file is waited for, a few times, before the game goes on without it.
  for (int attempt = 0; attempt < 3; ++attempt) {
    o = openFile(err, code, gLockWaitMs);
    // Only a lock is worth another try; damage or a full disk would give the same answer again.
    if (o == Outcome::Ok || !isLock(code)) break;
    LOG_WARN("progress store '{}' is locked by another program; waiting", path_);
  }
  std::string note;
  if (o == Outcome::Damaged) {
    bool moved = false;
    note = moveAside(err, moved);
    LOG_ERROR("{}", note);
    if (!moved) {
      fail("the damaged store could not be moved aside");
      return note;
    }
    o = openFile(err, code, gLockWaitMs);
  }
  // A file that opened read-only goes on past here: it keeps its connection for reading, but gets
  // a notice.
  if (o == Outcome::Ok && writable_) return note;
  if (o != Outcome::Ok) {
    // Tells a file that is there but unreadable from one that could not be created. Only the first
    // may hold values that later have to win over the kept ones.
    bool existed = fs::exists(path_, ec);
    if (!openReadOnly()) unread_ = existed;
  }
  fail(err);
  if (unread_) LOG_ERROR("progress store '{}' cannot be read now: {}", path_, err);
  return (note.empty() ? "" : note + ". ") + notice_;
}

// Kept values come first, so a read sees sets that are unsaved or still inside a group, whatever
// the file says.
bool Store::fetch(const std::string& key, Value& out) {
  if (auto it = kept_.find(key); it != kept_.end()) {
    out = it->second;
    return true;
  }
  if (!get_) return false;
  // SQLite refuses to bind to a statement that has been stepped and not reset. The reset at the
  // end also ends the read, so no read transaction stays open between calls.
  sqlite3_reset(get_);
  sqlite3_bind_text(get_, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
  bool found = false;
  if (sqlite3_step(get_) == SQLITE_ROW) {
    out.kind = sqlite3_column_int(get_, 0);
    if (out.kind == 0) {
      out.i = sqlite3_column_int64(get_, 1);
      found = true;
    } else if (out.kind == 1) {
      const unsigned char* t = sqlite3_column_text(get_, 2);
      out.t = t ? reinterpret_cast<const char*>(t) : "";
      found = true;
    } else {
      LOG_WARN("progress store: '{}' holds a value of unknown kind {}; it reads as absent", key, out.kind);
    }
  }
  sqlite3_reset(get_);
  return found;
}

// Unlike fetch(), this looks past kept_, and a row of unknown kind counts as held too. flush()
// needs exactly that to decide between the two.
bool Store::fileHolds(const std::string& key) {
  if (!get_) return false;
  sqlite3_reset(get_);
  sqlite3_bind_text(get_, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
  bool found = sqlite3_step(get_) == SQLITE_ROW;
  sqlite3_reset(get_);
  return found;
}

Store::Kind Store::kindOf(const std::string& key) {
  Value v;
  if (!fetch(key, v)) return Kind::Absent;
  return v.kind == 0 ? Kind::Int : Kind::Text;
}

bool Store::hasKey(const std::string& key) { return kindOf(key) != Kind::Absent; }

int32_t Store::getInt(const std::string& key, int32_t def) {
  Value v;
  return fetch(key, v) && v.kind == 0 ? int32_t(v.i) : def;
}

int32_t Store::getCount(const std::string& key, int32_t def) {
  Value v;
  if (!fetch(key, v) || v.kind != 0) return def;
  // Checked at 64 bits before narrowing: 3000000000 is above 2147483647 and gives 0, not a wrapped
  // negative number.
  if (v.i >= 0 && v.i <= INT32_MAX) return int32_t(v.i);
  if (badCounts_.insert(key).second)
    LOG_WARN("progress store: '{}' holds {}, which no count can be; it reads as 0", key, v.i);
  return 0;
}

std::string Store::getString(const std::string& key, const std::string& def) {
  Value v;
  return fetch(key, v) && v.kind == 1 ? v.t : def;
}

// Needs put_, so flush() calls it only once writable_ is true. The column of the other kind is set
// to null, so a key that changes from text to integer leaves no old text behind.
bool Store::write(const std::string& key, const Value& v) {
  sqlite3_reset(put_);
  sqlite3_bind_text(put_, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(put_, 2, v.kind);
  if (v.kind == 1) {
    sqlite3_bind_null(put_, 3);
    sqlite3_bind_text(put_, 4, v.t.c_str(), int(v.t.size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_int64(put_, 3, v.i);
    sqlite3_bind_null(put_, 4);
  }
  int rc = sqlite3_step(put_);
  sqlite3_reset(put_);
  return rc == SQLITE_DONE;
}

// All saving passes through here. kept_ is emptied only after the file has taken everything, so a
// failure at any step leaves the values for the next try.
bool Store::flush() {
  if (kept_.empty()) return true;
  // Within two seconds of a failure this answers false without touching the file.
  if (!open_ || nowSeconds() < nextRetry_) return false;
  bool backlog = kept_.size() > 1 || !notice_.empty();
  auto later = [&](const std::string& why) {
    nextRetry_ = nowSeconds() + kRetryEverySeconds;
    fail(why);
    return false;
  };
  if (!writable_) {
    std::string err;
    int code = SQLITE_OK;
    if (openFile(err, code, kRetryLockWaitMs) != Outcome::Ok || !writable_) {
      // openFile() closed the connection that reads were using; this restores reading until the
      // next try.
      openReadOnly();
      return later(err);
    }
    if (unread_) {
      // What the file held when it could not be read wins over what was played without it.
      for (auto it = kept_.begin(); it != kept_.end();) {
        if (fileHolds(it->first)) {
          LOG_WARN("progress store '{}': '{}' was set while the file could not be read; the file's value is kept",
                   path_, it->first);
          it = kept_.erase(it);
        } else {
          ++it;
        }
      }
      unread_ = false;
      if (kept_.empty()) return true;
    }
  }
  sqlite3_busy_timeout(db_, backlog ? kRetryLockWaitMs : gLockWaitMs);
  bool ok = true;
  // A single statement is its own transaction in SQLite, so one value needs no BEGIN and COMMIT.
  if (kept_.size() == 1) {
    ok = write(kept_.begin()->first, kept_.begin()->second);
  } else {
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows before any value
    // is written.
    ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = kept_.begin(); ok && it != kept_.end(); ++it) ok = write(it->first, it->second);
    ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Some errors make SQLite roll back by itself; autocommit is off only while the transaction is
    // still open.
    if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  std::string why = ok ? "" : sqlite3_errmsg(db_);
  sqlite3_busy_timeout(db_, gLockWaitMs);
  if (!ok) return later(why);
  if (!notice_.empty()) {
    LOG_INFO("progress store '{}': saving works again; {} kept value(s) written", path_, kept_.size());
    notice_.clear();
    noticeGiven_ = false;
  }
  kept_.clear();
  return true;
}

bool Store::set(const std::string& key, Value v) {
  if (!open_) {
    LOG_ERROR("progress store is not open; '{}' was not saved", key);
    return false;
  }
  // Stored before any attempt to write, so false from an open store means "not in the file yet",
  // not "lost". A later set of the same key replaces the waiting one.
  kept_[key] = std::move(v);
  // Inside a group the sets wait for commit(), which writes them in one transaction.
  return depth_ > 0 || flush();
}

void Store::begin() {
  // Only the outermost begin takes the copy. It includes values left from earlier failed writes,
  // which a rollback must bring back.
  if (depth_++ == 0) keptBeforeGroup_ = kept_;
}

bool Store::commit() {
  // Also reached after an inner rollback: two begins give depth 2, the rollback sets it to 0, and
  // the outer commit then answers false.
  if (depth_ == 0) return false;
  if (--depth_ > 0) return true;
  keptBeforeGroup_.clear();
  return flush();
}

void Store::rollback() {
  // Lets the outer StoreTransaction roll back harmlessly after an inner one has already ended the
  // group.
  if (depth_ == 0) return;
  // An inner group that gives up takes the whole group with it.
  depth_ = 0;
  kept_ = std::move(keptBeforeGroup_);
  keptBeforeGroup_.clear();
}

// The first number is the kind as the file stores it, 0 for integers and 1 for text; changing it
// would make existing files unreadable.
bool Store::setInt(const std::string& key, int32_t value) { return set(key, Value{0, value, {}}); }
bool Store::setString(const std::string& key, const std::string& value) { return set(key, Value{1, 0, value}); }

// The app has to open its file on this same object. That open() closes the in-memory store first,
// so anything set before it is not carried over.
Store& Prefs::store() {
  static Store s;
  // Until the app opens the player's file (and in unit tests) progress lives in memory.
  if (!s.isOpen()) s.open(":memory:");
  return s;
}

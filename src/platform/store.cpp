// SQLite-backed progress store.
#include "platform/store.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "platform/log.h"

namespace fs = std::filesystem;

Store::~Store() { close(); }

void Store::close() {
  if (db_ && depth_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  depth_ = 0;
  if (get_) sqlite3_finalize(get_);
  if (put_) sqlite3_finalize(put_);
  get_ = put_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool Store::tryOpen(std::string& err) {
  close();
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    err = db_ ? sqlite3_errmsg(db_) : "cannot open";
    close();
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  // NORMAL in WAL mode: a committed set survives the process being killed at any point.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
      " ivalue INTEGER, tvalue TEXT) WITHOUT ROWID;";
  char* msg = nullptr;
  if (sqlite3_exec(db_, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
    err = msg ? msg : "set-up failed";
    sqlite3_free(msg);
    close();
    return false;
  }
  // A file that opens but whose pages are damaged is caught here, not at a later read.
  sqlite3_stmt* chk = nullptr;
  bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &chk, nullptr) == SQLITE_OK &&
            sqlite3_step(chk) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(chk, 0))) == "ok";
  sqlite3_finalize(chk);
  if (!ok) {
    err = "integrity check failed";
    close();
    return false;
  }
  if (sqlite3_prepare_v2(db_, "SELECT kind, ivalue, tvalue FROM prefs WHERE key=?1", -1, &get_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs(key, kind, ivalue, tvalue) VALUES(?1, ?2, ?3, ?4)"
                         " ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, ivalue=excluded.ivalue,"
                         " tvalue=excluded.tvalue",
                         -1, &put_, nullptr) != SQLITE_OK) {
    err = sqlite3_errmsg(db_);
    close();
    return false;
  }
  return true;
}

std::string Store::open(const std::string& path) {
  path_ = path;
  std::error_code ec;
  if (path != ":memory:" && fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
  std::string err;
  if (tryOpen(err)) return "";
  // Keep the damaged file (and its journal) next to the new one; never delete progress.
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
  std::string aside = path + ".damaged-" + std::to_string(stamp);
  fs::rename(path, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ec2;
    if (fs::exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec2);
  }
  std::string note = "progress store '" + path + "' could not be read (" + err + "); it was moved to '" + aside +
                     "' and a fresh store was started";
  LOG_ERROR("{}", note);
  std::string err2;
  if (!tryOpen(err2)) LOG_ERROR("progress store '{}' cannot be created: {}", path, err2);
  return note;
}

Store::Kind Store::kindOf(const std::string& key) {
  if (!get_) return Kind::Absent;
  sqlite3_reset(get_);
  sqlite3_bind_text(get_, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
  Kind k = Kind::Absent;
  if (sqlite3_step(get_) == SQLITE_ROW) k = sqlite3_column_int(get_, 0) == 0 ? Kind::Int : Kind::Text;
  sqlite3_reset(get_);
  return k;
}

bool Store::hasKey(const std::string& key) { return kindOf(key) != Kind::Absent; }

int32_t Store::getInt(const std::string& key, int32_t def) {
  if (!get_) return def;
  sqlite3_reset(get_);
  sqlite3_bind_text(get_, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
  int32_t v = def;
  if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_int(get_, 0) == 0) v = int32_t(sqlite3_column_int64(get_, 1));
  sqlite3_reset(get_);
  return v;
}

std::string Store::getString(const std::string& key, const std::string& def) {
  if (!get_) return def;
  sqlite3_reset(get_);
  sqlite3_bind_text(get_, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
  std::string v = def;
  if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_int(get_, 0) == 1) {
    const unsigned char* t = sqlite3_column_text(get_, 2);
    v = t ? reinterpret_cast<const char*>(t) : "";
  }
  sqlite3_reset(get_);
  return v;
}

bool Store::set(const std::string& key, int kind, int64_t i, const std::string* t) {
  if (!put_) {
    LOG_ERROR("progress store is not open; '{}' was not saved", key);
    return false;
  }
  sqlite3_reset(put_);
  sqlite3_bind_text(put_, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(put_, 2, kind);
  if (t) {
    sqlite3_bind_null(put_, 3);
    sqlite3_bind_text(put_, 4, t->c_str(), int(t->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_int64(put_, 3, i);
    sqlite3_bind_null(put_, 4);
  }
  int rc = sqlite3_step(put_);
  sqlite3_reset(put_);
  if (rc != SQLITE_DONE) {
    LOG_ERROR("progress store: saving '{}' failed: {}", key, sqlite3_errmsg(db_));
    if (depth_ > 0) failed_ = true;
    return false;
  }
  return true;
}

void Store::begin() {
  if (depth_++ > 0 || !db_) return;
  failed_ = false;
  // IMMEDIATE takes the write lock now, so the reads inside the group see what it will change.
  char* msg = nullptr;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, &msg) != SQLITE_OK) {
    LOG_ERROR("progress store: a group of changes cannot begin: {}", msg ? msg : "?");
    failed_ = true;
  }
  sqlite3_free(msg);
}

bool Store::commit() {
  if (depth_ == 0) return false;
  if (--depth_ > 0) return !failed_;
  if (!db_) return false;
  if (failed_) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    LOG_ERROR("progress store: a group of changes was not saved");
    return false;
  }
  char* msg = nullptr;
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, &msg) != SQLITE_OK) {
    LOG_ERROR("progress store: saving a group of changes failed: {}", msg ? msg : "?");
    sqlite3_free(msg);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

void Store::rollback() {
  if (depth_ == 0) return;
  // An inner group's failure spoils the whole group; the outermost one ends it.
  failed_ = true;
  if (--depth_ > 0 || !db_) return;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Store::setInt(const std::string& key, int32_t value) { set(key, 0, value, nullptr); }
void Store::setString(const std::string& key, const std::string& value) { set(key, 1, 0, &value); }

Store& Prefs::store() {
  static Store s;
  // Until the app opens the player's file (and in unit tests) progress lives in memory.
  if (!s.isOpen()) s.open(":memory:");
  return s;
}

// The progress store: typed integer and text values under case-sensitive keys, kept in SQLite
// (WAL). Every set is durable when it returns true. Only a file that is not a database or fails
// its integrity check is damaged: it is moved aside as it was and a fresh store starts. A store
// that is locked, read-only or on a full disk is read as it is; sets that cannot be written are
// kept in memory, answered as failures, and written as soon as the file takes them again.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class Store {
 public:
  ~Store();
  // Opens (or creates) the store file. Returns a note for the log and the player when the file
  // was damaged and moved aside, or when progress cannot be saved now; empty when all is well.
  std::string open(const std::string& path);
  // Writes what is still kept in memory, then closes.
  void close();
  // All progress back to the start, at the player's request: the file is moved aside (kept, as a
  // damaged one is, beside the new one under the name ".reset-<time>") and a fresh store opens.
  // Returns the note for the log; when the file cannot be moved the old progress stays.
  std::string startAfresh();
  bool isOpen() const { return open_; }
  const std::string& path() const { return path_; }

  bool hasKey(const std::string& key);
  int32_t getInt(const std::string& key, int32_t def = 0);
  // A value that counts something (coins, hints, unlocked levels, days, stars): a whole number
  // from 0 up. One that no count can be (a tampered -5) reads as 0, said once in the log; the
  // file keeps it until the game next sets the key.
  int32_t getCount(const std::string& key, int32_t def = 0);
  // False when the value could not be written to the file (it is kept and written later).
  bool setInt(const std::string& key, int32_t value);
  std::string getString(const std::string& key, const std::string& def = "");
  bool setString(const std::string& key, const std::string& value);
  enum class Kind { Absent, Int, Text };
  Kind kindOf(const std::string& key);

  // Tries to write the values kept in memory; true when nothing is left waiting. Retries are
  // spaced out, so calling it every frame is cheap.
  bool flush();
  size_t unsavedCount() const { return kept_.size(); }
  // Why saving does not work now, once: the first call after a failure returns the message, later
  // calls return the empty text until saving has worked again and failed anew.
  std::string takeNotice();
  // How long an open or a set waits for another program's lock before giving up on it.
  static void setLockWaitMs(int ms);

  // Groups sets into one step: the file takes all of them or none. Reads inside the group see
  // its sets. Nested groups join the outermost one. commit() writes the group; false means it
  // could not be written now and is kept to be written later, still as one group.
  void begin();
  bool commit();
  void rollback();  // forgets the group's sets
  bool inTransaction() const { return depth_ > 0; }

 private:
  struct Value {
    int kind = 0;  // 0 integer, 1 text
    int64_t i = 0;
    std::string t;
  };
  enum class Outcome { Ok, Damaged, Unwritable };
  Outcome openFile(std::string& err, int& code, int waitMs);
  bool openReadOnly();
  std::string moveAside(const std::string& why, bool& moved, const char* label = "damaged");
  bool write(const std::string& key, const Value& v);
  bool set(const std::string& key, Value v);
  bool fetch(const std::string& key, Value& out);
  bool fileHolds(const std::string& key);
  void fail(const std::string& why);
  void closeDb();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  bool open_ = false;
  bool writable_ = false;
  // The file existed but could not be read: kept values never replace what it turns out to hold.
  bool unread_ = false;
  std::map<std::string, Value> kept_;
  double nextRetry_ = 0;
  std::string notice_;
  bool noticeGiven_ = false;
  std::string path_;
  int depth_ = 0;
  std::map<std::string, Value> keptBeforeGroup_;
  std::set<std::string> badCounts_;  // said in the log already
};

// A group of sets that is forgotten unless commit() is called.
class StoreTransaction {
 public:
  explicit StoreTransaction(Store& s) : s_(s) { s_.begin(); }
  ~StoreTransaction() {
    if (!done_) s_.rollback();
  }
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;
  bool commit() {
    done_ = true;
    return s_.commit();
  }

 private:
  Store& s_;
  bool done_ = false;
};

// The game's store, as every screen reaches it.
class Prefs {
 public:
  static Store& store();
  static bool hasKey(const std::string& key) { return store().hasKey(key); }
  static int32_t getInt(const std::string& key, int32_t def = 0) { return store().getInt(key, def); }
  static int32_t getCount(const std::string& key, int32_t def = 0) { return store().getCount(key, def); }
  static bool setInt(const std::string& key, int32_t v) { return store().setInt(key, v); }
  static std::string getString(const std::string& key, const std::string& def = "") { return store().getString(key, def); }
  static bool setString(const std::string& key, const std::string& v) { return store().setString(key, v); }
};

// The progress store: typed integer and text values under case-sensitive keys, kept in SQLite
// (WAL). Every set is durable when it returns. A damaged file is moved aside and a fresh store
// starts, so the game always runs.
#pragma once
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class Store {
 public:
  ~Store();
  // Opens (or creates) the store file. Returns a note when a damaged file was moved aside.
  std::string open(const std::string& path);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  bool hasKey(const std::string& key);
  int32_t getInt(const std::string& key, int32_t def = 0);
  void setInt(const std::string& key, int32_t value);
  std::string getString(const std::string& key, const std::string& def = "");
  void setString(const std::string& key, const std::string& value);
  enum class Kind { Absent, Int, Text };
  Kind kindOf(const std::string& key);

  // Groups sets into one durable step: either all of them are stored or none. Nested groups
  // join the outermost one. commit() returns false (and nothing is stored) when it fails.
  void begin();
  bool commit();
  void rollback();
  bool inTransaction() const { return depth_ > 0; }

 private:
  bool tryOpen(std::string& err);
  bool set(const std::string& key, int kind, int64_t i, const std::string* t);
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  std::string path_;
  int depth_ = 0;
  bool failed_ = false;  // a set inside the open group failed: the group cannot commit
};

// A group of sets that is rolled back unless commit() is called and succeeds.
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
  static void setInt(const std::string& key, int32_t v) { store().setInt(key, v); }
  static std::string getString(const std::string& key, const std::string& def = "") { return store().getString(key, def); }
  static void setString(const std::string& key, const std::string& v) { store().setString(key, v); }
};

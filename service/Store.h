#pragma once
#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace service {

// The service's SQLite store (WAL mode), its schema brought up to date by numbered migrations. One
// connection shared by the request threads; run() gives a request exclusive use of it inside one
// transaction, committed when the request is accepted and rolled back when it is refused.
class Store {
  public:
    explicit Store(const std::filesystem::path& file);

    SQLite::Database& db() { return db_; }
    std::mutex& mutex() { return mutex_; }

    // The schema version the migrations lead to.
    static int schemaVersion();
    // True when the store holds no member and no code table row yet (a new store).
    bool empty();
    // Drops every row of every table (before seeding again).
    void clear();

  private:
    void migrate();
    SQLite::Database db_;
    std::mutex mutex_;
};

}  // namespace service

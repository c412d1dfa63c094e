#pragma once
#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace service {

// One connection to the store and the statements prepared on it, kept for the next use.
class Connection {
  public:
    Connection(const std::filesystem::path& file, int flags);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    SQLite::Database db;
    // Hears the text of each statement taken on this connection (the store's, see watchStatements()).
    const std::function<void(const std::string&)>* watcher = nullptr;

    // A kept statement of `sql`, or a new one when none is free.
    std::unique_ptr<SQLite::Statement> take(const std::string& sql);

    // Terms of the text indexes read on this connection (see indexTerms()), by index: the index's
    // structure record they were read under, and the terms by prefix (none: too many).
    struct Terms {
        std::string structure;
        std::map<std::string, std::optional<std::vector<std::string>>> byPrefix;
    };
    std::map<std::string, Terms> terms;
    // Gives a statement back, reset and unbound, to be kept.
    void give(std::unique_ptr<SQLite::Statement> statement);

  private:
    std::unordered_multimap<std::string, std::unique_ptr<SQLite::Statement>> kept_;
};

// A statement on a store connection: while a request runs on a connection of the store, statements of
// that connection are taken from its kept ones and given back when done; elsewhere it is prepared
// anew. Reads and binds as SQLite::Statement does.
class Query {
  public:
    Query(SQLite::Database& db, const std::string& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    template <class... Args>
    void bind(Args&&... args) {
        statement_->bind(std::forward<Args>(args)...);
    }
    bool executeStep() { return statement_->executeStep(); }
    int exec() { return statement_->exec(); }
    SQLite::Column getColumn(int index) const { return statement_->getColumn(index); }
    SQLite::Column getColumn(const char* name) const { return statement_->getColumn(name); }
    bool isColumnNull(int index) const { return statement_->isColumnNull(index); }
    int getColumnCount() const { return statement_->getColumnCount(); }
    void reset() { statement_->reset(); }
    void clearBindings() { statement_->clearBindings(); }
    operator SQLite::Statement&() { return *statement_; }

  private:
    Connection* connection_ = nullptr;  // where the statement goes back to (none: not kept)
    std::unique_ptr<SQLite::Statement> statement_;
};

// The terms of the trigram index `index` (a table of the store's schema) that begin with `prefix`,
// at most `most` of them (none when there are more), as the current request's transaction sees them.
// Its vocabulary is read by a statement that is compiled anew each time, so the request's connection
// keeps what it read until the index changes.
std::optional<std::vector<std::string>> indexTerms(SQLite::Database& db, const std::string& index,
                                                   const std::string& prefix, size_t most);

// A lock taken in the order it was asked for, so that no writer waits behind ever newer ones.
class FairMutex {
  public:
    void lock();
    void unlock();

  private:
    std::mutex mutex_;
    std::condition_variable turn_;
    uint64_t next_ = 0;     // the ticket the next caller takes
    uint64_t serving_ = 0;  // the ticket that holds the lock
};

// The service's SQLite store (WAL mode), its schema brought up to date by numbered migrations.
// Operations that write run one at a time on the write connection, under the store-wide lock and
// inside one transaction, committed when the request is accepted and rolled back when it is refused.
// Operations that only read run side by side, each on a read connection of a small pool, inside a
// read transaction (one consistent view of the store).
//
// View counters and search counts are gathered in memory and written in one batch at most every
// second and when the store closes (flushCounts() writes them at once). The write-ahead log is copied
// into the store file by a background thread every second, not by the request that fills it; that
// thread also empties the log whenever it passes its limit or a second has gone by without a request,
// and a write whose commit takes the log past its limit empties it before it returns, so the log stays
// bounded however steady and however heavy the load.
class Store {
  public:
    explicit Store(const std::filesystem::path& file, int readers = 4);
    ~Store();

    // The write connection; callers hold mutex() while they use it.
    SQLite::Database& db() { return write_->db; }
    FairMutex& mutex() { return mutex_; }

    // Runs `body` on the write connection in a transaction under the store-wide lock: committed when
    // it returns, rolled back when it throws. Then, still under the lock, `settle` (when given) runs in
    // a transaction of its own whichever way the body ended, and what the body threw is thrown on.
    void write(const std::function<void(SQLite::Database&)>& body,
               const std::function<void(SQLite::Database&)>& settle = nullptr);
    // Runs `body` on a free read connection in a read transaction (no lock shared with other reads).
    // A write attempted there fails. When every connection is taken, reads wait, and the connections
    // go round the clients that have reads waiting (`client`: an address or network, "" the service's
    // own), one read of each at a time, each client's in the order they came: a client's flood of
    // reads waits behind itself, not in front of everyone else's.
    void read(const std::function<void(SQLite::Database&)>& body, const std::string& client = "");
    // Test tooling: the reads waiting for a connection now.
    size_t waitingReads();

    // One more view of a row of `table` ("job", "news", "resume", "simple_job", "simple_resume"). Views
    // are written together about once a second: the answer is the row's views not yet in the store,
    // this one included, which a reply adds to the stored count it shows.
    int64_t countView(const char* table, int64_t id);
    // One more search of `word` among the hot words, by `client` (its address or network) on `day`:
    // each client counts a word once a day, and at most kWordsPerClient words a day. At most
    // kHotWordRows words are kept: beyond them the least searched go, the oldest first.
    void countSearch(const std::string& word, std::string_view client, int64_t day);
    static constexpr int kHotWordRows = 1000;
    static constexpr int kWordsPerClient = 20;
    // Writes the gathered counts now.
    void flushCounts();
    // What the store does in the background about once a second: writes the gathered counts and copies
    // the write-ahead log into the store file. Test tooling may run a round of it at once.
    void maintain();
    // The size of the write-ahead log beyond which it is emptied (the default: kWalLimit).
    void setWalLimit(int64_t bytes);
    // The commits on the write connection so far (the requests' writes, the gathered counts, whatever
    // is written on db()): one more after each, once every read that begins from then on sees it.
    uint64_t commits() const { return commits_.load(std::memory_order_acquire); }
    static constexpr int64_t kWalLimit = 32ll * 1024 * 1024;

    // Test tooling: `watcher` hears the text of every statement the operations run. It is set between
    // requests: the call waits until no request holds a connection, and the requests after it see it.
    void watchStatements(std::function<void(const std::string&)> watcher);
    // Test tooling: from now on `steps` (none: nothing) counts the virtual machine instructions run on
    // the read connections, those of every statement a read runs and those the text indexes run
    // inside: the work of reading and filtering rows. Set between requests, as watchStatements().
    void countReadSteps(std::atomic<int64_t>* steps);
    // Test tooling: `watcher` hears what each statement compiled on a request connection from now on
    // touches ("read member.uid", "update session.last_used", ...), once per thing touched; statements
    // kept from before are compiled again once. Set between requests, as watchStatements().
    void watchCompiles(std::function<void(const std::string&)> watcher);

    // The schema version the migrations lead to.
    static int schemaVersion();
    // True when the store holds no member and no code table row yet (a new store).
    bool empty();
    // Drops every row of every table (before seeding again).
    void clear();

  private:
    void migrate();
    // Writes the gathered counts; the caller holds mutex_.
    void writeCounts();
    // Runs `change` while no request holds the write connection or a read connection, under the locks
    // that the next requests take.
    void betweenRequests(const std::function<void()>& change);
    std::function<void(const std::string&)> watcher_;
    std::function<void(const std::string&)> compileWatcher_;
    std::unique_ptr<Connection> write_;
    // Copies the write-ahead log into the store file in the background, outside the store lock.
    std::unique_ptr<Connection> checkpointer_;
    FairMutex mutex_;

    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<std::unique_ptr<Connection>> readers_;  // every read connection
    std::vector<Connection*> free_;                     // those not in use, under poolMutex_
    // A read waiting for a connection, and the connection given to it.
    struct Reader {
        Connection* given = nullptr;
        std::condition_variable ready;
    };
    std::map<std::string, std::deque<Reader*>> waiting_;  // by client, oldest first; under poolMutex_
    std::deque<std::string> turns_;  // the clients of waiting_, the next one served first; under poolMutex_
    // Gives a connection no longer used to the read whose turn it is, else to the free ones. Under
    // poolMutex_.
    void giveBack(Connection* connection);

    std::mutex countsMutex_;
    std::condition_variable countsWake_;
    std::map<std::pair<std::string, int64_t>, int64_t> views_;  // under countsMutex_
    // Views taken by writeCounts() and not yet committed, under countsMutex_.
    std::map<std::pair<std::string, int64_t>, int64_t> writingViews_;
    std::map<std::string, int64_t> searches_;  // under countsMutex_
    // What searchDay_ has counted, in memory of a fixed size whatever the number of clients (under
    // countsMutex_, made at the first search counted): the (client, word) pairs as bits set by their
    // keyed digests (a filter that may take a new pair for one seen, rarely while it holds fewer than a
    // few million pairs, never the other way), and the words each client counted, in two tables of
    // counters chosen by the client's digest (a client's count is the lower of its two).
    std::vector<uint64_t> searchedPairs_;
    std::vector<uint8_t> clientWords_;
    int64_t searchDay_ = 0;
    std::array<unsigned char, 16> searchKey_{};
    bool closing_ = false;  // under countsMutex_
    // Sets the log's size limit on the connections that write; the caller holds mutex_.
    void limitWal();
    // Merges the segments of the text indexes, a little at a time.
    void mergeTextIndexes();
    // A request on the store, from its start to its end.
    class Busy {
      public:
        explicit Busy(Store& store);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

      private:
        Store& store_;
    };
    std::atomic<uint64_t> commits_{0};   // on the write connection, counted by committed()
    std::atomic<uint64_t> activity_{0};  // requests begun
    std::atomic<int> busy_{0};           // requests under way
    std::mutex maintainMutex_;   // one round of maintain(), or emptying of the log, at a time; before mutex_
    uint64_t lastActivity_ = 0;  // activity_ at the last round, under maintainMutex_
    std::atomic<int64_t> walLimit_{kWalLimit};  // set under maintainMutex_
    int64_t pageSize_ = 4096;
    // Set by a commit that leaves the log past its limit: the write empties it before it returns.
    std::atomic<bool> walOver_{false};
    // Hears each commit on the write connection, the log's frames after it: counts it, and notes a log
    // past its limit.
    static int committed(void* store, sqlite3* db, const char* name, int frames);
    // Copies the log into the store file and, when it is past its limit or `quiet`, empties it; under
    // maintainMutex_.
    void emptyWal(bool quiet);
    // Empties the log when a commit left it past its limit; takes maintainMutex_ and the store lock.
    void cutWalIfOver();
    std::string walFile_;
    std::thread counter_;
};

}  // namespace service

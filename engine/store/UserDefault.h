// Stored settings: a key-value store of bools, 64-bit integers, doubles and strings that survives
// crashes, kept in one SQLite database ("settings.db" in the data folder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fw {

class Value;
struct SalvagedRow;

// Every set is one committed transaction (WAL journal, synchronous=FULL), so a crash or kill at any
// moment leaves each key at its last stored value. Several sets that must change together go inside
// a UserDefault::Transaction. Keys and values may hold any bytes, NULs included. The file is checked
// whole when it opens; a damaged or empty settings file is kept aside as "settings.db.damaged-<time>",
// a fresh store is started and every row that still reads is carried into it (logged); when no file
// can be used at all, values live in memory for the rest of the run (logged). Main thread only.
class UserDefault {
public:
    // The process-wide store, opened on first use in the data folder.
    static UserDefault* getInstance();

    // Where the store lives (the launcher's --data-dir, tests). Call before first use; a later call
    // closes the open store, and the next use opens the one in `folder`. Refused (logged) while a
    // Transaction is open. Empty restores the default: $XDG_DATA_HOME/tidepool, else
    // ~/.local/share/tidepool (created when missing).
    static void setDataDirectory(const std::string& folder);
    static std::string getDataDirectory();
    // The settings file in use; ":memory:" when running without one, empty until first use.
    std::string getDatabasePath() const { return databasePath_; }

    // Reads return the stored value, or `defaultValue` when the key is missing. A value stored as
    // another type is converted (an integer read as a double, "12" read as an integer, 1 read as
    // true); one that cannot be read as the asked type gives the default and a log line.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int64_t getIntegerForKey(const std::string& key, int64_t defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string());

    // Each set is committed before it returns (unless a Transaction is open). A failure is logged.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int64_t value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool isKeyPresent(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // Every set is already durable when it returns; flush also folds the journal into the main file
    // (a passive checkpoint). Inside a Transaction it does nothing: the commit at its end counts.
    void flush();

    // Closes the database (it reopens on next use). Refused while a Transaction is open.
    void close();

    // Makes every set between construction and destruction commit together: all of them or, after a
    // crash, a failure or cancel(), none. Transactions nest; only the outermost commits.
    class Transaction {
    public:
        Transaction();
        explicit Transaction(UserDefault& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // Drops every set made inside the outermost open transaction when it ends.
        void cancel();

    private:
        UserDefault& store_;
    };

private:
    enum class OpenResult { Ok, Damaged, Failed };
    enum class StoredType : int { Bool = 1, Integer = 2, Double = 3, String = 4 };

    UserDefault() = default;
    ~UserDefault();

    bool ensureOpen();
    OpenResult openFile(const std::string& path, std::string& why);
    // Makes a missing store whole before it opens it (openFile).
    OpenResult openOrCreate(const std::string& path, std::string& why);
    bool createFile(const std::string& path, std::string& why);
    bool openMemory();
    bool prepareStatements(std::string& why);
    void closeDatabase();
    void keepAside(const std::string& path, const std::string& why);
    static bool emptyFileLeftBehind(const std::string& path);
    // Writes what was read out of a damaged file into the fresh store, in one transaction.
    void carryOver(const std::vector<SalvagedRow>& rows, bool whole, int skipped);

    // Looks the key up; false when missing or unreadable (logged).
    bool read(const std::string& key, Value& out);
    void write(const std::string& key, StoredType type, const Value& value);

    void beginTransaction();
    void endTransaction();

    std::string folder_;
    std::string databasePath_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    int transactionDepth_ = 0;
    // The open transaction can no longer commit (its BEGIN or one of its sets failed, or cancel()).
    bool transactionDoomed_ = false;
    // cancel() was called: the rollback is wanted, not a failure.
    bool transactionCancelled_ = false;
};

}  // namespace fw

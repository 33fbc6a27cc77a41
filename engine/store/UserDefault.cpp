#include "store/UserDefault.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Log.h"
#include "platform/EscapeForLog.h"
#include "platform/FileUtils.h"
#include "platform/Value.h"

namespace fw {

// One row read out of a damaged file, with its value as SQLite held it.
struct SalvagedRow {
    std::string key;
    int type = 0;
    std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)> value{nullptr, sqlite3_value_free};
};

namespace {

constexpr const char* kFileName = "settings.db";
// A new store is made under this name beside the real one, then renamed into place.
constexpr const char* kCreatingSuffix = ".new";
constexpr const char* kMemory = ":memory:";
constexpr int kSchemaVersion = 1;
// Keys are compared byte for byte (a BLOB key), so any bytes make a key and no collation applies.
constexpr const char* kCreateTable =
    "CREATE TABLE settings (key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

bool pathExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

std::string keyForLog(const std::string& key) { return escapeForLog(key, 80); }

// SQLite's verdict on the file itself, as opposed to a passing condition (busy, no permission, disk
// full) that must not cost the player their settings.
bool meansDamaged(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// The table and the schema version of a new store, as one transaction.
std::string createStatement() {
    return std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
           "; COMMIT;";
}

// Runs one statement that needs no parameters; returns the SQLite code, the message in `why`.
int run(sqlite3* db, const char* sql, std::string* why) {
    char* message = nullptr;
    int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK && why) *why = message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    return code;
}

// Whether a stored value's SQLite storage class fits the type it was stored as.
bool storageFits(int type, int storage) {
    switch (type) {
        case 1:  // bool
        case 2:  // integer
            return storage == SQLITE_INTEGER;
        case 3:  // double; SQLite keeps NaN as NULL
            return storage == SQLITE_FLOAT || storage == SQLITE_NULL;
        case 4:  // string
            return storage == SQLITE_BLOB || storage == SQLITE_TEXT;
        default:
            return false;
    }
}

// A damaged file must not cost more than what is on its bad pages: every row that still reads is
// collected, walking the keys upwards until a page fails and then downwards from the last key to
// that page. Rows of an unknown type or with a value that does not fit it are left out. Returns
// false when some of the file could not be read.
bool salvageRows(const std::string& path, const char* expectedTable, std::vector<SalvagedRow>& rows, int& skipped) {
    constexpr size_t kMostBytes = 64u << 20;  // far above any real store; a bound for a hostile file
    skipped = 0;
    sqlite3* db = nullptr;
    bool whole = false;
    const std::string journal = path + "-wal";
    const bool hadJournal = pathExists(journal);
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Read-only, so a writable schema only makes SQLite take a file shorter than its header
        // says as it is (the pages that are there still read) instead of refusing all of it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_stmt* schema = nullptr;
        bool ours = false;
        if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", -1,
                               &schema, nullptr) == SQLITE_OK &&
            sqlite3_step(schema) == SQLITE_ROW) {
            const unsigned char* sql = sqlite3_column_text(schema, 0);
            ours = sql && std::strcmp(reinterpret_cast<const char*>(sql), expectedTable) == 0;
        }
        sqlite3_finalize(schema);
        size_t bytes = 0;
        // Upwards from the first key; then, if a page failed, downwards from the end to it.
        const char* walks[] = {"SELECT key, type, value FROM settings ORDER BY key",
                               "SELECT key, type, value FROM settings WHERE key > ?1 ORDER BY key DESC"};
        std::string lastUp;
        bool haveLastUp = false;
        for (int walk = 0; ours && walk < 2; ++walk) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, walks[walk], -1, &select, nullptr) != SQLITE_OK) break;
            if (walk == 1 && haveLastUp) {
                sqlite3_bind_blob(select, 1, lastUp.data(), static_cast<int>(lastUp.size()), SQLITE_TRANSIENT);
            } else if (walk == 1) {
                sqlite3_bind_zeroblob(select, 1, 0);
            }
            int code;
            while ((code = sqlite3_step(select)) == SQLITE_ROW && bytes < kMostBytes) {
                const void* keyBytes = sqlite3_column_blob(select, 0);
                std::string key(keyBytes ? static_cast<const char*>(keyBytes) : "",
                                keyBytes ? static_cast<size_t>(sqlite3_column_bytes(select, 0)) : 0);
                if (walk == 0) {
                    lastUp = key;
                    haveLastUp = true;
                }
                int keyStorage = sqlite3_column_type(select, 0);
                int type = sqlite3_column_int(select, 1);
                if ((keyStorage != SQLITE_BLOB && keyStorage != SQLITE_TEXT) ||
                    sqlite3_column_type(select, 1) != SQLITE_INTEGER ||
                    !storageFits(type, sqlite3_column_type(select, 2))) {
                    ++skipped;
                    continue;
                }
                SalvagedRow row;
                row.key = std::move(key);
                row.type = type;
                row.value.reset(sqlite3_value_dup(sqlite3_column_value(select, 2)));
                if (!row.value) {
                    ++skipped;
                    continue;
                }
                bytes += row.key.size() + static_cast<size_t>(sqlite3_column_bytes(select, 2));
                rows.push_back(std::move(row));
            }
            sqlite3_finalize(select);
            if (code == SQLITE_DONE) {
                whole = walk == 0;
                break;
            }
        }
    }
    sqlite3_close_v2(db);
    // Reading made an empty journal where there was none; the damaged file is kept as it was.
    struct stat info;
    if (!hadJournal && ::stat(journal.c_str(), &info) == 0 && info.st_size == 0) ::unlink(journal.c_str());
    return whole && skipped == 0;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &parts);
    return buffer;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

UserDefault::~UserDefault() { closeDatabase(); }

void UserDefault::setDataDirectory(const std::string& folder) {
    UserDefault* store = getInstance();
    if (store->transactionDepth_ > 0) {
        log("UserDefault: cannot change the data folder while a transaction is open");
        return;
    }
    store->closeDatabase();
    store->folder_ = folder;
}

std::string UserDefault::getDataDirectory() {
    UserDefault* store = getInstance();
    return store->folder_.empty() ? defaultDataDirectory() : store->folder_;
}

void UserDefault::close() {
    if (transactionDepth_ > 0) {
        log("UserDefault: cannot close while a transaction is open");
        return;
    }
    closeDatabase();
}

void UserDefault::closeDatabase() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    select_ = upsert_ = delete_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    databasePath_.clear();
}

bool UserDefault::ensureOpen() {
    if (db_) return true;
    std::string folder = getDataDirectory();
    if (ensureDirectory(folder)) {
        std::string path = folder + "/" + kFileName;
        std::string why;
        OpenResult result = OpenResult::Damaged;
        if (emptyFileLeftBehind(path)) {
            why = "an empty file, 0 bytes";
        } else {
            result = openOrCreate(path, why);
        }
        std::vector<SalvagedRow> rows;
        int skipped = 0;
        bool whole = true;
        if (result == OpenResult::Damaged) {
            whole = salvageRows(path, kCreateTable, rows, skipped);
            keepAside(path, why);
            result = openOrCreate(path, why);
        }
        if (result == OpenResult::Ok) {
            if (!rows.empty() || !whole) carryOver(rows, whole, skipped);
            return true;
        }
        log("UserDefault: cannot use %s (%s); settings are kept in memory for this run", path.c_str(), why.c_str());
    } else {
        log("UserDefault: no data folder %s; settings are kept in memory for this run", folder.c_str());
    }
    return openMemory();
}

UserDefault::OpenResult UserDefault::openOrCreate(const std::string& path, std::string& why) {
    // Opened in place, a new file stays empty until its first commit, and an empty file is what a
    // truncated store looks like: a start killed in between would leave its successor a "damaged"
    // file. So a new store is made whole under another name and renamed into place. A journal left
    // without its file is not touched here: SQLite decides what it holds.
    if (!pathExists(path) && !pathExists(path + "-wal") && !createFile(path, why)) return OpenResult::Failed;
    return openFile(path, why);
}

bool UserDefault::createFile(const std::string& path, std::string& why) {
    const std::string side = path + kCreatingSuffix;
    // Whatever is there under this name is a creation that was killed: nothing was stored in it yet.
    for (const char* suffix : {"", "-journal"}) ::unlink((side + suffix).c_str());
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(side.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK) {
        code = run(db, createStatement().c_str(), &why);
    } else {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    }
    if (sqlite3_close(db) != SQLITE_OK && code == SQLITE_OK) {
        code = SQLITE_ERROR;
        why = "the new file cannot be closed";
    }
    if (code == SQLITE_OK && std::rename(side.c_str(), path.c_str()) != 0) {
        code = SQLITE_CANTOPEN;
        why = std::string("the new file cannot be moved into place: ") + std::strerror(errno);
    }
    if (code != SQLITE_OK) {
        for (const char* suffix : {"", "-journal"}) ::unlink((side + suffix).c_str());
        return false;
    }
    // The rename is the creation: make it last past a power cut too.
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

bool UserDefault::emptyFileLeftBehind(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 0) return false;
    // Before the first checkpoint every commit is in the journal alone: an empty file beside a
    // journal that holds something is a store, not damage.
    struct stat journal;
    return ::stat((path + "-wal").c_str(), &journal) != 0 || journal.st_size == 0;
}

void UserDefault::carryOver(const std::vector<SalvagedRow>& rows, bool whole, int skipped) {
    size_t carried = 0;
    {
        Transaction transaction(*this);
        for (const SalvagedRow& row : rows) {
            sqlite3_reset(upsert_);
            sqlite3_clear_bindings(upsert_);
            sqlite3_bind_blob(upsert_, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(upsert_, 2, row.type);
            sqlite3_bind_value(upsert_, 3, row.value.get());
            int code = sqlite3_step(upsert_);
            sqlite3_reset(upsert_);
            if (code == SQLITE_DONE) {
                ++carried;
            } else {
                log("UserDefault: %s not carried over: %s", keyForLog(row.key).c_str(), sqlite3_errmsg(db_));
            }
        }
    }
    flush();
    if (whole) {
        log("UserDefault: carried all %zu settings of the damaged file into the fresh store", carried);
    } else {
        log("UserDefault: carried %zu settings of the damaged file into the fresh store; %d rows were unreadable "
            "and the rest of the file could not be read",
            carried, skipped);
    }
}

UserDefault::OpenResult UserDefault::openFile(const std::string& path, std::string& why) {
    closeDatabase();
    int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int failure, const std::string& message) {
        why = message;
        closeDatabase();
        return meansDamaged(failure) ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (code != SQLITE_OK) return fail(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    // A settings file is outside input: it must not be able to run anything when opened.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);

    std::string message;
    // The whole file is checked once at start-up, while it is small, so that damage is found here
    // rather than as a lost value later. The full check, not the quick one: a key out of order on a
    // page passes the quick check and then cannot be found by a lookup.
    sqlite3_stmt* statement = nullptr;
    code = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &statement, nullptr);
    std::string verdict;
    int rows = 0;
    while (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        if (rows++ == 0) verdict = text ? reinterpret_cast<const char*>(text) : "";
        code = SQLITE_OK;
    }
    if (code != SQLITE_DONE) message = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) return fail(code, message);
    if (rows != 1 || verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + verdict);

    // Only our own table may be in the file; anything else means it is not our settings file.
    statement = nullptr;
    code = sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_schema", -1, &statement, nullptr);
    bool haveTable = false;
    std::string foreign;
    while (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        auto column = [&](int i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            return std::string(text ? reinterpret_cast<const char*>(text) : "");
        };
        std::string type = column(0), name = column(1), sql = column(2);
        if (type == "table" && name == "settings" && sql == kCreateTable) {
            haveTable = true;
        } else if (!(type == "index" && name.rfind("sqlite_autoindex_settings_", 0) == 0)) {
            foreign = type + " " + name;
        }
        code = SQLITE_OK;
    }
    if (code != SQLITE_DONE) message = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) return fail(code, message);
    if (!foreign.empty()) return fail(SQLITE_NOTADB, "not a settings file (holds " + foreign + ")");
    statement = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        version = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    if (!haveTable && version != 0) return fail(SQLITE_NOTADB, "not a settings file (no settings table)");
    if (haveTable && version != kSchemaVersion) {
        return fail(SQLITE_NOTADB, "settings file of an unknown version " + std::to_string(version));
    }

    // Only now, with the file known to be ours, is anything written to it.
    // WAL: a commit appends to the journal, so a kill mid-write leaves the last commit intact.
    statement = nullptr;
    code = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &statement, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(statement);
    std::string mode;
    if (code == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        mode = text ? reinterpret_cast<const char*>(text) : "";
        code = SQLITE_OK;
    }
    if (code != SQLITE_OK) message = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    if (code != SQLITE_OK) return fail(code, message);
    if (mode != "wal") return fail(SQLITE_CANTOPEN, "the journal cannot be switched to WAL (got '" + mode + "')");
    if ((code = run(db_, "PRAGMA synchronous=FULL", &message)) != SQLITE_OK) return fail(code, message);

    if (!haveTable) {
        if ((code = run(db_, createStatement().c_str(), &message)) != SQLITE_OK) return fail(code, message);
    }
    if (!prepareStatements(message)) return fail(SQLITE_ERROR, message);
    databasePath_ = path;
    return OpenResult::Ok;
}

bool UserDefault::openMemory() {
    closeDatabase();
    std::string message;
    if (sqlite3_open_v2(kMemory, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        run(db_, kCreateTable, &message) != SQLITE_OK || !prepareStatements(message)) {
        log("UserDefault: cannot even keep settings in memory: %s", message.c_str());
        closeDatabase();
        return false;
    }
    databasePath_ = kMemory;
    return true;
}

bool UserDefault::prepareStatements(std::string& why) {
    const char* selectSql = "SELECT type, value FROM settings WHERE key = ?1";
    const char* upsertSql =
        "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
    const char* deleteSql = "DELETE FROM settings WHERE key = ?1";
    if (sqlite3_prepare_v2(db_, selectSql, -1, &select_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, upsertSql, -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, deleteSql, -1, &delete_, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void UserDefault::keepAside(const std::string& path, const std::string& why) {
    std::string aside = path + ".damaged-" + timeStamp();
    for (int n = 2; pathExists(aside); ++n) aside = path + ".damaged-" + timeStamp() + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        log("UserDefault: settings file %s is damaged (%s) and cannot be moved aside: %s", path.c_str(), why.c_str(),
            std::strerror(errno));
        return;
    }
    // The journal belongs to the damaged file: replayed into a fresh one it would corrupt it.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::string from = path + suffix;
        if (pathExists(from)) std::rename(from.c_str(), (aside + suffix).c_str());
    }
    ::unlink((path + "-shm").c_str());
    log("UserDefault: settings file %s is damaged (%s); kept aside as %s, starting a fresh store", path.c_str(),
        why.c_str(), aside.c_str());
}

bool UserDefault::read(const std::string& key, Value& out) {
    if (!ensureOpen()) return false;
    sqlite3_reset(select_);
    sqlite3_bind_blob(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int code = sqlite3_step(select_);
    if (code == SQLITE_DONE) {
        sqlite3_reset(select_);
        return false;
    }
    if (code != SQLITE_ROW) {
        log("UserDefault: cannot read %s: %s", keyForLog(key).c_str(), sqlite3_errmsg(db_));
        sqlite3_reset(select_);
        return false;
    }
    int type = sqlite3_column_int(select_, 0);
    int storage = sqlite3_column_type(select_, 1);
    bool ok = storageFits(type, storage);
    switch (static_cast<StoredType>(type)) {
        case StoredType::Bool:
            out = Value(sqlite3_column_int64(select_, 1) != 0);
            break;
        case StoredType::Integer:
            out = Value(static_cast<long long>(sqlite3_column_int64(select_, 1)));
            break;
        case StoredType::Double:
            out = Value(storage == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                               : sqlite3_column_double(select_, 1));
            break;
        case StoredType::String: {
            const void* bytes = sqlite3_column_blob(select_, 1);
            int length = sqlite3_column_bytes(select_, 1);
            out = Value(std::string(bytes ? static_cast<const char*>(bytes) : "", bytes ? static_cast<size_t>(length) : 0));
            break;
        }
        default:
            break;
    }
    sqlite3_reset(select_);
    if (!ok) log("UserDefault: stored value of %s is unreadable (type %d)", keyForLog(key).c_str(), type);
    return ok;
}

void UserDefault::write(const std::string& key, StoredType type, const Value& value) {
    if (transactionDepth_ > 0 && transactionDoomed_) {
        if (!transactionCancelled_) {
            log("UserDefault: %s not stored: the open transaction has failed", keyForLog(key).c_str());
        }
        return;
    }
    if (!ensureOpen()) return;
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    sqlite3_bind_blob(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
    switch (type) {
        case StoredType::Bool: sqlite3_bind_int64(upsert_, 3, value.asBool() ? 1 : 0); break;
        case StoredType::Integer: sqlite3_bind_int64(upsert_, 3, value.asInt64()); break;
        case StoredType::Double: sqlite3_bind_double(upsert_, 3, value.asDouble()); break;
        case StoredType::String: {
            std::string bytes = value.asString();
            sqlite3_bind_blob(upsert_, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
    }
    int code = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (code != SQLITE_DONE) {
        log("UserDefault: cannot store %s: %s", keyForLog(key).c_str(), sqlite3_errmsg(db_));
        if (transactionDepth_ > 0) transactionDoomed_ = true;
    }
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    Value stored;
    if (!read(key, stored)) return defaultValue;
    if (stored.isString()) {
        // Text written by hand or by an older build: only clear spellings count.
        std::string text = stored.asString();
        double number = 0.0;
        if (text == "true" || text == "yes") return true;
        if (text == "false" || text == "no") return false;
        if (parseDouble(text, number) && !std::isnan(number)) return number != 0.0;
        log("UserDefault: %s holds text that is not a bool", keyForLog(key).c_str());
        return defaultValue;
    }
    return stored.asBool();
}

int64_t UserDefault::getIntegerForKey(const std::string& key, int64_t defaultValue) {
    Value stored;
    if (!read(key, stored)) return defaultValue;
    if (stored.isString()) {
        int64_t number = 0;
        double real = 0.0;
        if (parseInt64(stored.asString(), number)) return number;
        if (parseDouble(stored.asString(), real) && !std::isnan(real)) return saturatingDoubleToInt64(real);
        log("UserDefault: %s holds text that is not an integer", keyForLog(key).c_str());
        return defaultValue;
    }
    return stored.asInt64();
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    Value stored;
    if (!read(key, stored)) return defaultValue;
    if (stored.isString()) {
        double real = 0.0;
        if (parseDouble(stored.asString(), real)) return real;
        log("UserDefault: %s holds text that is not a number", keyForLog(key).c_str());
        return defaultValue;
    }
    return stored.asDouble();
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    Value stored;
    if (!read(key, stored)) return defaultValue;
    return stored.asString();
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { write(key, StoredType::Bool, Value(value)); }

void UserDefault::setIntegerForKey(const std::string& key, int64_t value) {
    write(key, StoredType::Integer, Value(static_cast<long long>(value)));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    write(key, StoredType::Double, Value(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    write(key, StoredType::String, Value(value));
}

bool UserDefault::isKeyPresent(const std::string& key) {
    if (!ensureOpen()) return false;
    sqlite3_reset(select_);
    sqlite3_bind_blob(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool present = sqlite3_step(select_) == SQLITE_ROW;
    sqlite3_reset(select_);
    return present;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    if (transactionDepth_ > 0 && transactionDoomed_) return;
    if (!ensureOpen()) return;
    sqlite3_reset(delete_);
    sqlite3_bind_blob(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int code = sqlite3_step(delete_);
    sqlite3_reset(delete_);
    if (code != SQLITE_DONE) {
        log("UserDefault: cannot delete %s: %s", keyForLog(key).c_str(), sqlite3_errmsg(db_));
        if (transactionDepth_ > 0) transactionDoomed_ = true;
    }
}

void UserDefault::flush() {
    if (transactionDepth_ > 0 || !db_ || databasePath_ == kMemory) return;
    int logFrames = 0, checkpointed = 0;
    int code = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed);
    if (code != SQLITE_OK && code != SQLITE_BUSY) log("UserDefault: checkpoint failed: %s", sqlite3_errmsg(db_));
}

void UserDefault::beginTransaction() {
    if (transactionDepth_++ > 0) return;
    transactionDoomed_ = false;
    transactionCancelled_ = false;
    std::string message;
    if (!ensureOpen() || run(db_, "BEGIN IMMEDIATE", &message) != SQLITE_OK) {
        log("UserDefault: cannot start a transaction: %s; its values will not be stored", message.c_str());
        transactionDoomed_ = true;
    }
}

void UserDefault::endTransaction() {
    if (transactionDepth_ <= 0) return;
    if (--transactionDepth_ > 0) return;
    if (!db_ || sqlite3_get_autocommit(db_)) {
        // Never started (logged at the start) or already rolled back by SQLite after an error.
        if (!transactionDoomed_) log("UserDefault: transaction lost; none of its values were stored");
        transactionDoomed_ = transactionCancelled_ = false;
        return;
    }
    std::string message;
    if (transactionDoomed_) {
        run(db_, "ROLLBACK", nullptr);
        if (!transactionCancelled_) log("UserDefault: transaction rolled back; none of its values were stored");
    } else if (run(db_, "COMMIT", &message) != SQLITE_OK) {
        run(db_, "ROLLBACK", nullptr);
        log("UserDefault: transaction could not commit (%s); none of its values were stored", message.c_str());
    }
    transactionDoomed_ = transactionCancelled_ = false;
}

UserDefault::Transaction::Transaction() : Transaction(*UserDefault::getInstance()) {}

UserDefault::Transaction::Transaction(UserDefault& store) : store_(store) { store_.beginTransaction(); }

UserDefault::Transaction::~Transaction() { store_.endTransaction(); }

void UserDefault::Transaction::cancel() {
    if (store_.transactionDepth_ > 0) {
        store_.transactionDoomed_ = true;
        store_.transactionCancelled_ = true;
    }
}

}  // namespace fw

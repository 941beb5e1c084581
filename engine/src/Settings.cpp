#include "engine/Settings.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

namespace {

namespace fs = std::filesystem;

// A type-tagged value. The variant index doubles as the SettingType, so keep the order in step with it.
using Value = std::variant<int, float, std::string>;
using Map = std::map<std::string, Value>;
static_assert(std::is_same_v<std::variant_alternative_t<std::size_t(SettingType::Int), Value>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<std::size_t(SettingType::Float), Value>, float>);
static_assert(
    std::is_same_v<std::variant_alternative_t<std::size_t(SettingType::String), Value>, std::string>);

// Codes written to the file's `type` column. Fixed numbers rather than enum ordinals, so reordering the
// enum never reinterprets files already on players' disks.
constexpr int kFileInt = 1;
constexpr int kFileFloat = 2;
constexpr int kFileString = 3;

// Short enough that a second copy of the game reports the lock at once instead of appearing frozen, long
// enough to ride out another copy's single-row commit.
constexpr int kBusyTimeoutMs = 200;

// SQLite takes text lengths as int.
bool FitsSqlite(const std::string& s) {
    return s.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

std::string ValueText(const Value& v) {
    if (const std::string* s = std::get_if<std::string>(&v)) return *s;
    char buf[64];
    std::to_chars_result r = std::holds_alternative<int>(v)
                                 ? std::to_chars(buf, buf + sizeof buf, std::get<int>(v))
                                 : std::to_chars(buf, buf + sizeof buf, std::get<float>(v));
    return std::string(buf, r.ptr);
}

// Shared by both stores: the map answers every read, and a write lands in the map only after the backing
// storage accepted it, so the map never claims something the file does not hold.
class MirroredStore : public SettingsStore {
  public:
    int GetInt(const std::string& key, int defaultValue) const override {
        return Get<int>(key, defaultValue);
    }
    float GetFloat(const std::string& key, float defaultValue) const override {
        return Get<float>(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        try {
            return Get<std::string>(key, defaultValue);
        } catch (...) {
            return {};
        }
    }
    bool HasKey(const std::string& key) const override { return mirror_.find(key) != mirror_.end(); }

    bool SetInt(const std::string& key, int value) override { return Write(key, Value(value)); }
    bool SetFloat(const std::string& key, float value) override { return Write(key, Value(value)); }
    bool SetString(const std::string& key, const std::string& value) override {
        try {
            return Write(key, Value(value));
        } catch (...) {
            return false;
        }
    }

    bool DeleteKey(const std::string& key) override {
        if (failWrites_) return false;
        if (!Erase(key)) return false;
        mirror_.erase(key);
        return true;
    }

    std::vector<SettingEntry> All() const override {
        std::vector<SettingEntry> out;
        try {
            out.reserve(mirror_.size());
            for (const auto& [key, value] : mirror_)
                out.push_back({key, static_cast<SettingType>(value.index()), ValueText(value)});
        } catch (...) {
            out.clear();
        }
        return out;
    }

    void SimulateWriteFailure(bool fail) override { failWrites_ = fail; }

  protected:
    // Writes one entry to the backing storage; false leaves storage as it was.
    virtual bool Persist(const std::string& key, const Value& value) = 0;
    virtual bool Erase(const std::string& key) = 0;

    Map mirror_;

  private:
    template <typename T>
    T Get(const std::string& key, const T& defaultValue) const {
        auto it = mirror_.find(key);
        if (it == mirror_.end()) return defaultValue;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : defaultValue;
    }

    bool Write(const std::string& key, Value value) noexcept {
        if (failWrites_) return false;
        try {
            // Allocate the map node before touching storage: once the file has the value, updating the
            // mirror must not be able to fail and leave the two disagreeing.
            auto it = mirror_.find(key);
            Map::node_type node;
            if (it == mirror_.end()) {
                Map scratch;
                node = scratch.extract(scratch.try_emplace(key).first);
            }
            if (!Persist(key, value)) return false;
            if (it != mirror_.end()) {
                it->second = std::move(value);
            } else {
                node.mapped() = std::move(value);
                mirror_.insert(std::move(node));
            }
            return true;
        } catch (...) {
            return false;
        }
    }

    bool failWrites_ = false;
};

class MemoryStore final : public MirroredStore {
  protected:
    bool Persist(const std::string&, const Value&) override { return true; }
    bool Erase(const std::string&) override { return true; }
};

int Primary(int rc) {
    return rc & 0xff;
}

// What went wrong while opening a file, and so what OpenFile does about it.
enum class Problem {
    None,     // usable
    Damaged,  // not a settings database, corrupt, or unopenable: move it aside and start fresh
    Locked,   // another running copy holds the write lock: keep what we could read, refuse writes
    Failed,   // anything else (read-only file, disk error): keep what we could read, refuse writes
};

struct Diagnosis {
    Problem problem = Problem::None;
    std::string reason;
};

class SqliteStore final : public MirroredStore {
  public:
    SqliteStore() = default;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;
    ~SqliteStore() override { Close(); }

    // Opens `file` and loads every row. On any problem the connection is closed again, so a store that
    // did not open cleanly holds no file handle and no lock, and every write to it fails.
    Diagnosis Open(const fs::path& file) {
        // On a lock or other failure the rows loaded so far stay: under WAL another copy's lock does not
        // stop reading, so the player still gets their saved settings, just not saved changes.
        Diagnosis d = Setup(file);
        if (d.problem != Problem::None) Close();
        return d;
    }

  protected:
    bool Persist(const std::string& key, const Value& value) override {
        if (!upsert_ || !FitsSqlite(key)) return false;
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        switch (value.index()) {
            case 0:
                sqlite3_bind_int(upsert_, 2, kFileInt);
                sqlite3_bind_int(upsert_, 3, std::get<int>(value));
                break;
            case 1:
                // The bit pattern, not a REAL: SQLite turns NaN into NULL and may fold -0.0 into integer 0.
                sqlite3_bind_int(upsert_, 2, kFileFloat);
                sqlite3_bind_int64(upsert_, 3, std::bit_cast<std::uint32_t>(std::get<float>(value)));
                break;
            default: {
                const std::string& s = std::get<std::string>(value);
                if (!FitsSqlite(s)) return false;
                sqlite3_bind_int(upsert_, 2, kFileString);
                sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
                break;
            }
        }
        return StepOnce(upsert_);
    }

    bool Erase(const std::string& key) override {
        if (!delete_ || !FitsSqlite(key)) return false;
        sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        return StepOnce(delete_);
    }

  private:
    Diagnosis Setup(const fs::path& file) {
        if (LacksDatabaseHeader(file)) return {Problem::Damaged, "file is not a database"};
        int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            std::error_code ec;
            // An unopenable regular file is treated like a damaged one. Anything else at the path (a folder,
            // nothing at all) is left alone: moving it would not help and could whisk away a whole folder.
            fs::file_status status = fs::status(file, ec);
            if (fs::is_directory(status)) why = "a folder has that name";
            bool regular = fs::is_regular_file(status);
            return {regular && Primary(rc) == SQLITE_CANTOPEN ? Problem::Damaged : Problem::Failed, why};
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        sqlite3_extended_result_codes(db_, 1);
        // Until the file has proved sound, closing must not checkpoint: that would write the WAL into a file
        // we are about to move aside as evidence, or into another running copy's file.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        // A damaged file opens fine and fails only at the first statement that reads it, so read it all now
        // rather than discover it at the first write in the middle of play. Everything up to the row load
        // only reads, so a file found wanting is moved aside exactly as it was.
        if (Diagnosis d = QuickCheck(); d.problem != Problem::None) return d;
        bool hasTable = false;
        if (int src = HasSettingsTable(&hasTable); src != SQLITE_OK) return Fail(src);
        if (hasTable) {
            if (int src = LoadRows(); src != SQLITE_OK) {
                // The table exists but not with our columns: some other program's database.
                if (Primary(src) == SQLITE_ERROR)
                    return {Problem::Damaged, "not a settings file: " + Errmsg()};
                return Fail(src);
            }
        }
        // synchronous=NORMAL under WAL can lose the last commits on power loss but never corrupts the file;
        // acceptable for settings, and it keeps a slider drag from fsyncing on every step.
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                                "CREATE TABLE IF NOT EXISTS settings("
                                "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                                // Under WAL another copy's write lock does not stop reads, so ask for the
                                // lock now: a store we cannot save to should say so at startup.
                                "BEGIN IMMEDIATE", "COMMIT"}) {
            if (int src = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); src != SQLITE_OK) {
                Diagnosis d = Fail(src);
                if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return d;
            }
        }
        const char* upsert = "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)";
        const char* erase = "DELETE FROM settings WHERE key = ?1";
        if (int src = sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
            src != SQLITE_OK)
            return Fail(src);
        if (int src = sqlite3_prepare_v3(db_, erase, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
            src != SQLITE_OK)
            return Fail(src);
        // Ours now: fold the WAL back into the file when the game closes, leaving one self-contained file.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return {};
    }

    // Content that cannot be an SQLite database is caught before SQLite sees the file: SQLite would open a
    // "-wal" companion lying next to it and rewrite or remove it on close, and those companions are moved
    // aside with the file as they were found.
    static bool LacksDatabaseHeader(const fs::path& file) {
        std::error_code ec;
        if (!fs::is_regular_file(fs::status(file, ec))) return false;
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;  // unreadable: SQLite will say why
        char head[16] = {};
        in.read(head, sizeof head);
        std::streamsize got = in.gcount();
        if (got == 0) return false;  // an empty file is a valid empty database
        return got < static_cast<std::streamsize>(sizeof head) ||
               std::memcmp(head, "SQLite format 3", 16) != 0;
    }

    int HasSettingsTable(bool* found) {
        sqlite3_stmt* stmt = nullptr;
        int rc =
            sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
                               -1, &stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        *found = rc == SQLITE_ROW;
        sqlite3_finalize(stmt);
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    Diagnosis QuickCheck() {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
        std::string first;  // quick_check can list a hundred findings; the first says enough for a message
        int findings = 0;
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(stmt);
            if (rc != SQLITE_ROW) break;
            const unsigned char* line = sqlite3_column_text(stmt, 0);
            std::string text = line ? reinterpret_cast<const char*>(line) : "";
            if (text == "ok") continue;
            // The first finding comes as "*** in database main ***\n<finding>"; the banner says nothing.
            if (std::size_t nl = text.find('\n'); text.starts_with("***") && nl != std::string::npos)
                text.erase(0, nl + 1);
            if (findings++ == 0) first = text;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) return Fail(rc);
        if (findings > 0) {
            std::string count = findings > 1 ? " (" + std::to_string(findings) + " problems found)" : "";
            return {Problem::Damaged, "integrity check failed: " + first + count};
        }
        return {};
    }

    Diagnosis Fail(int rc) const {
        switch (Primary(rc)) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return {Problem::Locked, Errmsg()};
            case SQLITE_NOTADB:
            case SQLITE_CORRUPT:
            case SQLITE_FORMAT:
                return {Problem::Damaged, Errmsg()};
            default:
                return {Problem::Failed, Errmsg()};
        }
    }

    std::string Errmsg() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

    // Rows that do not decode (unknown type code, out-of-range value) are skipped: the key reads as absent
    // and the next write replaces the row.
    int LoadRows() {
        if (!db_) return SQLITE_MISUSE;
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &stmt, nullptr);
        Map rows;
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(stmt);
            if (rc != SQLITE_ROW) break;
            if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) continue;
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            int valueType = sqlite3_column_type(stmt, 2);
            sqlite3_int64 n = valueType == SQLITE_INTEGER ? sqlite3_column_int64(stmt, 2) : -1;
            switch (sqlite3_column_int(stmt, 1)) {
                case kFileInt:
                    if (valueType == SQLITE_INTEGER && n >= std::numeric_limits<int>::min() &&
                        n <= std::numeric_limits<int>::max())
                        rows.insert_or_assign(std::move(key), Value(static_cast<int>(n)));
                    break;
                case kFileFloat:
                    if (valueType == SQLITE_INTEGER && n >= 0 &&
                        n <= std::numeric_limits<std::uint32_t>::max())
                        rows.insert_or_assign(std::move(key),
                                              Value(std::bit_cast<float>(static_cast<std::uint32_t>(n))));
                    break;
                case kFileString:
                    if (valueType == SQLITE_TEXT) {
                        const char* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                        std::size_t len = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2));
                        rows.insert_or_assign(std::move(key), Value(std::string(s ? s : "", len)));
                    }
                    break;
                default:
                    break;
            }
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) return rc;
        mirror_ = std::move(rows);
        return SQLITE_OK;
    }

    // One autocommit statement is one transaction: it is on disk (in the WAL) when this returns true.
    static bool StepOnce(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    }

    void Close() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(delete_);
        upsert_ = delete_ = nullptr;
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

std::string Quoted(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// Renames the file and its journal companions to file + ".damaged-<n>" (+ "-wal", "-shm", "-journal"), the
// first n free for all of them. The companions keep SQLite's naming so the moved copy opens with its journal,
// and they must not stay behind: SQLite would replay a stale WAL into the fresh file, or delete it as junk.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::optional<fs::path> MoveAside(const fs::path& file, std::string* error) {
    auto present = [](const fs::path& p) {
        std::error_code ec;
        return fs::exists(fs::symlink_status(p, ec));
    };
    for (int n = 1; n < 10000; ++n) {
        fs::path target = WithSuffix(file, ".damaged-" + std::to_string(n));
        bool taken = present(target);
        for (const char* companion : kCompanions) taken = taken || present(WithSuffix(target, companion));
        if (taken) continue;
        std::error_code ec;
        fs::rename(file, target, ec);
        if (ec) {
            *error = ec.message();
            return std::nullopt;
        }
        for (const char* companion : kCompanions) {
            fs::path from = WithSuffix(file, companion);
            if (!present(from)) continue;
            fs::rename(from, WithSuffix(target, companion), ec);
            if (ec) {
                *error =
                    "moved the file to " + Quoted(target) + " but not " + Quoted(from) + ": " + ec.message();
                return std::nullopt;
            }
        }
        return target;
    }
    *error = "no free name to move it to";
    return std::nullopt;
}

std::string DescribeStuck(const fs::path& file, const Diagnosis& d) {
    if (d.problem == Problem::Locked)
        return "Settings file " + Quoted(file) +
               " is locked by another running copy of the game; settings changes will not be saved until "
               "that copy is closed and this one restarted (" +
               d.reason + ").";
    return "Settings file " + Quoted(file) + " could not be used (" + d.reason +
           "); settings changes will not be saved.";
}

std::unique_ptr<SettingsStore> OpenFileImpl(const fs::path& given, std::string* message) {
    auto report = [&](std::string text) {
        if (message) *message = std::move(text);
    };
    std::error_code ec;
    // Absolute, so the message says exactly which file, and SQLite never takes the name for a URI.
    fs::path file = fs::absolute(given, ec);
    if (ec) file = given;
    if (given.empty() || !file.has_filename()) {
        report("Settings file " + Quoted(given) + " is not a file name; settings changes will not be saved.");
        return std::make_unique<SqliteStore>();
    }
    if (fs::path dir = file.parent_path(); !dir.empty()) {
        fs::create_directories(dir, ec);
        if (ec) {
            report("Settings folder " + Quoted(dir) + " could not be created (" + ec.message() +
                   "); settings changes will not be saved.");
            return std::make_unique<SqliteStore>();
        }
    }

    auto store = std::make_unique<SqliteStore>();
    Diagnosis d = store->Open(file);
    if (d.problem == Problem::None) return store;
    if (d.problem != Problem::Damaged) {
        report(DescribeStuck(file, d));
        return store;
    }

    std::string moveError;
    std::optional<fs::path> movedTo = MoveAside(file, &moveError);
    if (!movedTo) {
        report("Settings file " + Quoted(file) + " is damaged (" + d.reason +
               ") and could not be moved aside (" + moveError +
               "); settings start from defaults and changes will not be saved.");
        return std::make_unique<SqliteStore>();
    }
    std::string told = "Settings file " + Quoted(file) + " was damaged (" + d.reason + "); it was moved to " +
                       Quoted(*movedTo) + " and settings start from defaults.";
    auto fresh = std::make_unique<SqliteStore>();
    Diagnosis again = fresh->Open(file);
    if (again.problem == Problem::None) {
        report(told);
        return fresh;
    }
    report(told + " " + DescribeStuck(file, again));
    if (again.problem == Problem::Damaged) return std::make_unique<SqliteStore>();
    return fresh;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::filesystem::path& file,
                                                       std::string* message) {
    if (message) message->clear();
    try {
        return OpenFileImpl(file, message);
    } catch (const std::exception& e) {
        if (message) *message = "Settings could not be opened (" + std::string(e.what()) + ").";
    } catch (...) {
        if (message) *message = "Settings could not be opened.";
    }
    return std::make_unique<SqliteStore>();
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
    return std::make_unique<MemoryStore>();
}

}  // namespace engine

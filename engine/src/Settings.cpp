#include "engine/Settings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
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
using Value = SettingsChange::Value;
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

    bool SetInt(const std::string& key, int value) override { return WriteOne(key, value); }
    bool SetFloat(const std::string& key, float value) override { return WriteOne(key, value); }
    bool SetString(const std::string& key, const std::string& value) override { return WriteOne(key, value); }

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
    void SimulateWriteFailureOf(const std::string& key) override { failKey_ = key; }

    // The one write path: a single write is a change of one.
    bool Commit(const SettingsChange& change, std::string* failedKey) noexcept override {
        const std::vector<SettingsChange::Write>& writes = change.Writes();
        if (writes.empty()) return true;
        auto refuse = [&](const std::string& key) {
            try {
                if (failedKey) *failedKey = key;
            } catch (...) {
            }
            return false;
        };
        if (failWrites_) return refuse(writes.front().key);
        try {
            // Everything the mirror will need is allocated before storage is touched: once storage holds
            // the change, updating the mirror must not be able to fail and leave the two disagreeing.
            struct Staged {
                Map::iterator existing;
                Map::node_type added;  // for a key the mirror lacks
            };
            std::map<std::string, Staged> staged;
            for (const SettingsChange::Write& w : writes) {
                if (staged.contains(w.key)) continue;
                Staged& s = staged[w.key];
                s.existing = mirror_.find(w.key);
                if (s.existing == mirror_.end()) {
                    Map scratch;
                    s.added = scratch.extract(scratch.try_emplace(w.key).first);
                }
            }
            // Later writes to a key win: the last value per key, copied before storage is touched too.
            std::map<std::string, Value> last;
            for (const SettingsChange::Write& w : writes) last.insert_or_assign(w.key, w.value);

            if (!BeginChange(writes.size())) return refuse(writes.front().key);
            for (const SettingsChange::Write& w : writes) {
                if ((!failKey_.empty() && w.key == failKey_) || !Persist(w.key, w.value)) {
                    AbortChange(writes.size());
                    return refuse(w.key);
                }
            }
            if (!EndChange(writes.size())) {
                AbortChange(writes.size());
                return refuse(writes.back().key);
            }
            for (auto& [key, s] : staged) {
                Value& value = last.find(key)->second;
                if (s.existing != mirror_.end()) {
                    s.existing->second = std::move(value);
                } else {
                    s.added.mapped() = std::move(value);
                    mirror_.insert(std::move(s.added));
                }
            }
            return true;
        } catch (...) {
            return refuse(writes.front().key);
        }
    }

  protected:
    // Writes one entry to the backing storage; false leaves storage as it was (a change in progress
    // is then aborted by the caller).
    virtual bool Persist(const std::string& key, const Value& value) = 0;
    virtual bool Erase(const std::string& key) = 0;
    // Around the Persist calls of a change of `count` writes: begin, end (the commit) and abort (undo
    // whatever the begun change wrote). A single write needs no bracket where storage commits each
    // statement on its own.
    virtual bool BeginChange(std::size_t /*count*/) { return true; }
    virtual bool EndChange(std::size_t /*count*/) { return true; }
    virtual void AbortChange(std::size_t /*count*/) {}

    Map mirror_;

  private:
    template <typename T>
    T Get(const std::string& key, const T& defaultValue) const {
        auto it = mirror_.find(key);
        if (it == mirror_.end()) return defaultValue;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : defaultValue;
    }

    template <typename T>
    bool WriteOne(const std::string& key, const T& value) noexcept {
        try {
            SettingsChange change;
            change.Set(key, value);
            return Commit(change, nullptr);
        } catch (...) {
            return false;
        }
    }

    bool failWrites_ = false;
    std::string failKey_;
};

class MemoryStore final : public MirroredStore {
  public:
    StoreAccess Access() const override { return StoreAccess::ReadWrite; }

  protected:
    bool Persist(const std::string&, const Value&) override { return true; }
    bool Erase(const std::string&) override { return true; }
};

int Primary(int rc) {
    return rc & 0xff;
}

// What went wrong while opening a file, and so what OpenFile does about it.
enum class Problem {
    None,      // usable
    Damaged,   // not a settings database, corrupt, or unopenable: move it aside and start fresh
    Locked,    // another running copy holds the write lock: keep what we could read, refuse writes
    ReadOnly,  // the storage refuses writes: open it again read-only to read it
    Failed,    // anything else (disk error): keep what we could read, refuse writes
};

struct Diagnosis {
    Problem problem = Problem::None;
    std::string reason;
};

// One running copy of the game owns a data folder, for as long as its store lives. Without this two copies
// would each answer reads from their own memory and overwrite each other's coins and scores; SQLite's own
// write lock only catches a copy that happens to be writing at that instant.
//
// flock on a file of its own beside the settings file, not on the database: SQLite's POSIX locks on the
// database belong to the whole process, and closing any other descriptor on that file would drop them. The
// kernel releases the lock when the owner exits however it exits, so a lock file left behind by a crash never
// blocks the next run. The file is never removed: a copy that deleted it could leave the next two copies
// locking two different files.
class FolderLock {
  public:
    enum class State { Owned, HeldByOther, Unavailable };

    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept { *this = std::move(other); }
    FolderLock& operator=(FolderLock&& other) noexcept {
        if (this != &other) {
            Release();
            fd_ = std::exchange(other.fd_, -1);
            state_ = other.state_;
            reason_ = std::move(other.reason_);
        }
        return *this;
    }
    ~FolderLock() { Release(); }

    static FolderLock Take(const fs::path& lockFile) {
        FolderLock lock;
        int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
        // A lock file left in a folder that has since become read-only still serves.
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            lock.reason_ =
                "its lock file " + lockFile.string() + " could not be opened: " + std::strerror(errno);
            return lock;
        }
        int rc;
        do rc = ::flock(fd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc == 0) {
            lock.fd_ = fd;
            lock.state_ = State::Owned;
            return lock;
        }
        int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            lock.state_ = State::HeldByOther;
        } else {
            lock.reason_ =
                "its lock file " + lockFile.string() + " could not be locked: " + std::strerror(error);
        }
        return lock;
    }

    State state() const { return state_; }
    // Why the lock could not be had (Unavailable only).
    const std::string& reason() const { return reason_; }

  private:
    void Release() {
        if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the flock
        fd_ = -1;
    }

    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string reason_;
};

// Why `file` (or the folder that must take its journal files) cannot be written; empty when it can. Asked up
// front so a read-only store is known at open, not at the first write in the middle of play.
std::string WhyNotWritable(const fs::path& file) {
    auto denied = [](const fs::path& p) {
        return ::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
    };
    if (denied(file)) return std::string("the file is read-only: ") + std::strerror(errno);
    // SQLite creates its -wal and -shm files beside the database.
    if (denied(file.parent_path())) return std::string("its folder is read-only: ") + std::strerror(errno);
    return {};
}

// A file: URI for `file`, every byte outside the unreserved set escaped so '?', '#' and '%' in a folder name
// stay part of the path.
std::string FileUri(const fs::path& file, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

// A -wal file with commits in it holds settings the main file does not have yet.
bool WalHasData(const fs::path& file) {
    fs::path wal = file;
    wal += "-wal";
    std::error_code ec;
    std::uintmax_t size = fs::file_size(wal, ec);
    if (ec) return fs::exists(fs::symlink_status(wal, ec));  // absent: no data; unreadable: assume some
    return size > 0;
}

class SqliteStore final : public MirroredStore {
  public:
    SqliteStore() = default;
    explicit SqliteStore(FolderLock lock) : lock_(std::move(lock)) {}
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;
    ~SqliteStore() override { Close(); }  // before lock_ goes: the closing checkpoint still writes the file

    StoreAccess Access() const override { return access_; }

    // Takes the folder's lock away, for the fresh store that replaces this one.
    FolderLock TakeLock() { return std::move(lock_); }

    // Opens `file` for reading and writing and loads every row. On any problem the connection is closed
    // again, so a store that did not open cleanly holds no database handle, and every write to it fails.
    Diagnosis Open(const fs::path& file) {
        // On a lock or other failure the rows loaded so far stay: under WAL another copy's lock does not
        // stop reading, so the player still gets their saved settings, just not saved changes.
        Diagnosis d = Setup(file);
        if (d.problem != Problem::None) Close();
        access_ = d.problem == Problem::None ? StoreAccess::ReadWrite
                  : loaded_                  ? StoreAccess::ReadOnly
                                             : StoreAccess::None;
        return d;
    }

    // Loads every row without ever writing to the file or beside it, then closes it again. A missing file
    // reads as an empty store.
    Diagnosis OpenReadOnly(const fs::path& file) {
        Diagnosis d = ReadOnlySetup(file);
        Close();
        access_ = d.problem == Problem::None ? StoreAccess::ReadOnly : StoreAccess::None;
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

    // One statement is a transaction of its own; a change of several is bracketed. IMMEDIATE takes the
    // write lock at the start, so a change that cannot get it fails before writing anything.
    bool BeginChange(std::size_t count) override {
        if (!upsert_) return false;
        return count < 2 || sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    bool EndChange(std::size_t count) override {
        return count < 2 || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void AbortChange(std::size_t /*count*/) override {
        // A failed COMMIT may leave the transaction open or may have rolled it back already.
        if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

  private:
    Diagnosis ReadOnlySetup(const fs::path& file) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(file, ec))) {
            loaded_ = true;
            return {};
        }
        // No header check of our own here: a reader leaves the -wal companion alone anyway, and a second copy
        // in this process closing its own descriptor on the file would drop the owner's POSIX locks on it.
        Diagnosis d = ReadOnlyLoad(file.c_str(), SQLITE_OPEN_READONLY);
        // Under WAL even a reader needs the -shm index beside the file, which a read-only folder will not
        // let SQLite create. With no unsaved commits waiting in a -wal file the main file is the whole
        // truth, and can be read as a file nothing else changes.
        bool noIndex = lastPrimary_ == SQLITE_CANTOPEN || lastPrimary_ == SQLITE_READONLY;
        if (d.problem != Problem::Damaged && noIndex && !WalHasData(file)) {
            Close();
            d = ReadOnlyLoad(FileUri(file, "immutable=1").c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        }
        return d;
    }

    Diagnosis ReadOnlyLoad(const char* name, int flags) {
        int rc = sqlite3_open_v2(name, &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            // Opening does not touch the journal files yet, so this is the file itself: unopenable, which
            // counts as damaged, as it does for a writable file.
            lastPrimary_ = Primary(rc);
            return {Problem::Damaged, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return LoadAll();
    }

    // A damaged file opens fine and fails only at the first statement that reads it, so read it all now
    // rather than discover it at the first write in the middle of play. This only reads, so a file found
    // wanting is moved aside exactly as it was.
    Diagnosis LoadAll() {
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
        loaded_ = true;
        return {};
    }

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
            if (Primary(rc) == SQLITE_READONLY) return {Problem::ReadOnly, why};
            return {regular && Primary(rc) == SQLITE_CANTOPEN ? Problem::Damaged : Problem::Failed, why};
        }
        // SQLite quietly falls back to reading a file it may not write.
        if (sqlite3_db_readonly(db_, "main") == 1) return {Problem::ReadOnly, "the file is read-only"};
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        sqlite3_extended_result_codes(db_, 1);
        // Until the file has proved sound, closing must not checkpoint: that would write the WAL into a file
        // we are about to move aside as evidence, or into another running copy's file.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        if (Diagnosis d = LoadAll(); d.problem != Problem::None) return d;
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

    Diagnosis Fail(int rc) {
        lastPrimary_ = Primary(rc);
        switch (Primary(rc)) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return {Problem::Locked, Errmsg()};
            case SQLITE_NOTADB:
            case SQLITE_CORRUPT:
            case SQLITE_FORMAT:
                return {Problem::Damaged, Errmsg()};
            case SQLITE_READONLY:
                return {Problem::ReadOnly, Errmsg()};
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

    // Outside a change one autocommit statement is one transaction: it is on disk (in the WAL) when this
    // returns true. Inside a change it waits for the COMMIT.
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

    FolderLock lock_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    StoreAccess access_ = StoreAccess::None;
    bool loaded_ = false;          // every row of the file is in the mirror
    int lastPrimary_ = SQLITE_OK;  // primary code of the last failure, to tell a missing -shm from the rest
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

// How a store that may not write came to be so, for the start of its message.
std::string WhyReadOnly(const fs::path& file, const FolderLock& lock, const std::string& storage) {
    if (lock.state() == FolderLock::State::HeldByOther)
        return "Settings file " + Quoted(file) + " is in use by another running copy of the game";
    return "Settings file " + Quoted(file) + " cannot be written (" +
           (storage.empty() ? lock.reason() : storage) + ")";
}

std::string ReadOnlyOutcome(const std::string& why, const Diagnosis& d) {
    if (d.problem == Problem::None)
        return why + "; settings were read from it, but changes will not be saved.";
    return why + " and could not be read (" + d.reason +
           "); it was left as it is, settings start from defaults and changes will not be saved.";
}

// A copy that may not write reads what it can and never moves the file: a second copy would be moving
// the owner's file from under it, and a read-only folder would not allow it anyway.
std::unique_ptr<SettingsStore> OpenReadOnlyStore(const fs::path& file, FolderLock lock,
                                                 const std::string& why,
                                                 const std::function<void(std::string)>& report) {
    auto store = std::make_unique<SqliteStore>(std::move(lock));
    report(ReadOnlyOutcome(why, store->OpenReadOnly(file)));
    return store;
}

std::unique_ptr<SettingsStore> OpenFileImpl(const fs::path& given, std::string* message) {
    std::function<void(std::string)> report = [&](std::string text) {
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

    FolderLock lock = FolderLock::Take(WithSuffix(file, ".lock"));
    std::string storage = WhyNotWritable(file);
    if (lock.state() != FolderLock::State::Owned) {
        std::string why = WhyReadOnly(file, lock, storage);
        return OpenReadOnlyStore(file, std::move(lock), why, report);
    }

    auto store = std::make_unique<SqliteStore>(std::move(lock));
    Diagnosis d;
    if (storage.empty()) d = store->Open(file);
    if (!storage.empty() || d.problem == Problem::ReadOnly) {
        if (storage.empty()) storage = d.reason;
        store = std::make_unique<SqliteStore>(store->TakeLock());
        // Only a damaged file is left to the code below, which moves it aside: this copy owns the folder.
        d = store->OpenReadOnly(file);
        if (d.problem != Problem::Damaged) {
            report(
                ReadOnlyOutcome("Settings file " + Quoted(file) + " cannot be written (" + storage + ")", d));
            return store;
        }
    }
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
        return std::make_unique<SqliteStore>(store->TakeLock());
    }
    std::string told = "Settings file " + Quoted(file) + " was damaged (" + d.reason + "); it was moved to " +
                       Quoted(*movedTo) + " and settings start from defaults.";
    auto fresh = std::make_unique<SqliteStore>(store->TakeLock());
    Diagnosis again = fresh->Open(file);
    if (again.problem == Problem::None) {
        report(told);
        return fresh;
    }
    report(told + " " + DescribeStuck(file, again));
    if (again.problem == Problem::Damaged) return std::make_unique<SqliteStore>(fresh->TakeLock());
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

// The persistent settings store: integers, floats and texts under text keys.
//
// Every read names a default, returned when the key is absent or was written under another type. Every
// write goes through to storage at once, in its own transaction, and reports success; nothing throws.
// Writes that must not be half done (a purchase: the coins, the purchased flag and the equipped item)
// go together as one SettingsChange: Commit stores all of them in one transaction or none of them.
// Files live in SQLite (WAL journal); a damaged or unreadable file is moved aside by the copy that owns the
// folder (see below), never deleted, and the store starts empty with a message saying where the old file
// went.
//
// One running copy of the game owns a data folder: the store holds a lock file beside the settings file
// (file + ".lock") for as long as it lives. A second copy started on the same folder says so, reads the saved
// settings, saves nothing and never moves the owner's file aside. A file that can be read but not written
// (read-only file or folder) is read, and the message says changes will not be saved. Which of these a store
// is gets decided once, when it opens.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

enum class SettingType { Int, Float, String };

// What a store may do, decided when it opens.
enum class StoreAccess {
    ReadWrite,  // reads and writes
    ReadOnly,   // answers reads from what the file held at open; every write fails
    None,       // nothing could be read: every read gives the default and every write fails
};

struct SettingEntry {
    std::string key;
    SettingType type;
    std::string value;  // the value as text: decimal integer, shortest round-trip float, or the text itself
};

// Writes collected to be stored together (SettingsStore::Commit), in the order they were added.
class SettingsChange {
  public:
    using Value = std::variant<int, float, std::string>;
    struct Write {
        std::string key;
        Value value;
    };

    SettingsChange& Set(std::string key, Value value) {
        writes_.push_back({std::move(key), std::move(value)});
        return *this;
    }
    SettingsChange& SetInt(std::string key, int value) { return Set(std::move(key), value); }
    SettingsChange& SetFloat(std::string key, float value) { return Set(std::move(key), value); }
    SettingsChange& SetString(std::string key, std::string value) {
        return Set(std::move(key), std::move(value));
    }

    const std::vector<Write>& Writes() const { return writes_; }
    bool Empty() const { return writes_.empty(); }

  private:
    std::vector<Write> writes_;
};

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // Opens (creating if needed) the store file. Never returns null. When the file is damaged, unreadable,
    // read-only or in use by another running copy, `message` receives a clear explanation naming the file
    // (and is left empty otherwise). The owner renames a damaged file aside (file + ".damaged-<n>") and
    // starts a fresh store. A store that may not write answers reads from what it could read (else
    // defaults) and reports every write as failed; Access() says which case it is.
    static std::unique_ptr<SettingsStore> OpenFile(const std::filesystem::path& file, std::string* message);
    // A store that lives in memory only (tests).
    static std::unique_ptr<SettingsStore> InMemory();

    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;

    virtual bool SetInt(const std::string& key, int value) = 0;
    virtual bool SetFloat(const std::string& key, float value) = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual bool DeleteKey(const std::string& key) = 0;

    // Stores every write of `change` in one transaction: afterwards the store holds all of them (true) or,
    // on failure, none of them, every key reading as before. Of two writes to one key the later wins. A
    // single write is exactly SetInt, SetFloat or SetString (they are this with one write); an empty change
    // stores nothing and succeeds. On failure `failedKey`, when given, names the write that was refused:
    // the first one when the store refuses every write, the last one when the final commit failed.
    virtual bool Commit(const SettingsChange& change, std::string* failedKey = nullptr) = 0;

    virtual StoreAccess Access() const = 0;

    // Every stored entry, sorted by key.
    virtual std::vector<SettingEntry> All() const = 0;

    // Test hook: while set, every write fails (returns false) and changes nothing.
    virtual void SimulateWriteFailure(bool fail) = 0;
    // Test hook: while set (not empty), a write of this key fails and changes nothing; inside a change
    // it fails after the writes before it went to storage, so the whole change must be rolled back.
    virtual void SimulateWriteFailureOf(const std::string& key) = 0;
};

}  // namespace engine

// The persistent settings store: integers, floats and texts under text keys.
//
// Every read names a default, returned when the key is absent or was written under another type. Every
// write goes through to storage at once, in its own transaction, and reports success; nothing throws.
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

    virtual StoreAccess Access() const = 0;

    // Every stored entry, sorted by key.
    virtual std::vector<SettingEntry> All() const = 0;

    // Test hook: while set, every write fails (returns false) and changes nothing.
    virtual void SimulateWriteFailure(bool fail) = 0;
};

}  // namespace engine

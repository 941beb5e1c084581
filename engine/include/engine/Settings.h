// The persistent settings store: integers, floats and texts under text keys.
//
// Every read names a default, returned when the key is absent or was written under another type. Every
// write goes through to storage at once, in its own transaction, and reports success; nothing throws.
// Files live in SQLite (WAL journal); a damaged or unreadable file is moved aside, never deleted, and the
// store starts empty with a message saying where the old file went.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class SettingType { Int, Float, String };

struct SettingEntry {
    std::string key;
    SettingType type;
    std::string value;  // the value as text: decimal integer, shortest round-trip float, or the text itself
};

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // Opens (creating if needed) the store file. Never returns null. When the file is damaged, unreadable
    // or locked by another running copy, `message` receives a clear explanation naming the file; a
    // damaged file is renamed aside (file + ".damaged-<n>") and a fresh store is started. A locked file
    // yields a store that answers reads from what it could read (else defaults) and reports every write
    // as failed.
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

    // Every stored entry, sorted by key.
    virtual std::vector<SettingEntry> All() const = 0;

    // Test hook: while set, every write fails (returns false) and changes nothing.
    virtual void SimulateWriteFailure(bool fail) = 0;
};

}  // namespace engine

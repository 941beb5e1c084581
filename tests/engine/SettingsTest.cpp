/*
 * Exercises SettingsStore in memory and in an SQLite file, then against what can go wrong with
 * that file: damage, locks, missing permissions, a second running copy and a crash. The shared
 * cases run once per form through StoreTest, whose Reopened() makes the file form prove that a
 * value came from disk. File cases work in a TempDir, use RawDb as a foreign connection and
 * compare raw bytes where a file must stay untouched. Where a separate process is needed,
 * OtherCopy forks one, steps it with Ready, Wait and Go, and returns its findings as text for the
 * parent to assert on.
 */
#include "engine/Settings.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using engine::SettingType;
using engine::StoreAccess;

using Value = std::variant<int, float, std::string>;

// Defaults no test value uses, so "returned the default" cannot be mistaken for "returned the value".
constexpr int kIntDefault = 1234567;
constexpr float kFloatDefault = 777.25f;
const std::string kStringDefault = "<default>";

// A folder of its own for one test, removed with everything in it on destruction. A forked child
// inherits a copy of this object but leaves through _exit, which runs no destructors, so only the
// parent removes the folder.
class TempDir {
  public:
    TempDir() {
        static std::atomic<int> counter{0};
        // The counter separates folders within one process; the process id and the random number
        // separate test processes that run side by side or reuse an id.
        path_ = fs::temp_directory_path() /
                ("tarnvale-settings-" + std::to_string(::getpid()) + "-" +
                 std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code does not report a failed removal by throwing, which in a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Appends to the file name itself, where `/` would start a new path component: `settings.db` with
// `-wal` becomes `settings.db-wal`, the name SQLite gives the journal beside its database.
fs::path Suffixed(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// A file that is missing or cannot be opened reads as an empty string, so comparing against
// non-empty content also proves that the file exists.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A plain SQLite connection standing in for another program (or another running copy of the game).
class RawDb {
  public:
    // SQLite creates the database when the path does not exist yet, which the tests use to build
    // files from nothing.
    explicit RawDb(const fs::path& p) { EXPECT_EQ(sqlite3_open(p.c_str(), &db_), SQLITE_OK); }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    void Exec(const std::string& sql) {
        // SQLite fills this in only on an error, and the message after `<<` is evaluated only when
        // the expectation fails. Freeing a null pointer is harmless, so success needs no branch.
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << err;
        sqlite3_free(err);
    }
    long long QueryInt(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        // Stays -1 when the query yields no row; only the first column of the first row is read.
        long long result = -1;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        if (sqlite3_step(stmt) == SQLITE_ROW) result = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return result;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Picks the setter from the alternative held, so the case numbers depend on the order int, float,
// string in Value; reordering that variant would call std::get with the wrong type, which throws.
bool Set(SettingsStore& s, const std::string& key, const Value& v) {
    switch (v.index()) {
        case 0:
            return s.SetInt(key, std::get<int>(v));
        case 1:
            return s.SetFloat(key, std::get<float>(v));
        default:
            return s.SetString(key, std::get<std::string>(v));
    }
}

// The key reads back as exactly `expected` under its own type and as the default under the other two; with
// no expected value the key must be absent altogether. Floats compare bit for bit (-0.0, NaN payloads).
void ExpectOnly(const SettingsStore& s, const std::string& key, const std::optional<Value>& expected) {
    SCOPED_TRACE("key \"" + key + "\"");
    // With no expected value the index is variant_npos, which equals none of 0, 1 and 2, so all
    // three getters below are expected to return their defaults and `*expected` is never touched.
    const std::size_t type = expected ? expected->index() : std::variant_npos;
    EXPECT_EQ(s.HasKey(key), expected.has_value());
    EXPECT_EQ(s.GetInt(key, kIntDefault), type == 0 ? std::get<int>(*expected) : kIntDefault);
    // Comparing bits is stricter than `==`, which calls -0.0 and 0.0 equal and a NaN different
    // even from itself.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.GetFloat(key, kFloatDefault)),
              std::bit_cast<std::uint32_t>(type == 1 ? std::get<float>(*expected) : kFloatDefault));
    EXPECT_EQ(s.GetString(key, kStringDefault),
              type == 2 ? std::get<std::string>(*expected) : kStringDefault);
}

using Row = std::tuple<std::string, SettingType, std::string>;
// Copies the listing into tuples, which compare and print without further help, and keeps the
// store's order so that a test can check the sorting too.
std::vector<Row> Rows(const SettingsStore& s) {
    std::vector<Row> rows;
    for (const engine::SettingEntry& e : s.All()) rows.emplace_back(e.key, e.type, e.value);
    return rows;
}

// ---- Behaviour shared by the file store and the in-memory store --------------------------------------

enum class Kind { Memory, File };

class StoreTest : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override { store_ = Open(); }

    // Gives a new store of the kind under test. The message starts non-empty on purpose: a clean
    // open has to clear it, not merely leave it alone. The folders lie inside `dir_`, so reopening
    // finds the same file.
    std::unique_ptr<SettingsStore> Open() {
        if (GetParam() == Kind::Memory) return SettingsStore::InMemory();
        std::string message = "left over";
        // Folders that do not exist yet: opening must create them.
        auto store = SettingsStore::OpenFile(dir_.path() / "profile" / "config" / "settings.db", &message);
        EXPECT_EQ(message, "");
        return store;
    }

    // The file store is closed and opened again, so everything checked afterwards came from the file. The
    // in-memory store has nothing to reopen and is returned as is.
    SettingsStore& Reopened() {
        if (GetParam() == Kind::File) {
            // The old store has to be gone before the next one opens: while it lives it owns the
            // file, and the new store would count as a second copy that cannot write. References
            // from an earlier call dangle from here on.
            store_.reset();
            store_ = Open();
        }
        return *store_;
    }

    // Declared before `store_` and so destroyed after it: the database is closed by the time its
    // folder is deleted.
    TempDir dir_;
    std::unique_ptr<SettingsStore> store_;
};

// Names the instances, so that a failure reads `Memory` or `File` instead of a bare parameter
// index.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(Kind::Memory, Kind::File),
                         [](const auto& info) { return info.param == Kind::Memory ? "Memory" : "File"; });

TEST_P(StoreTest, EveryValueRoundTripsExactly) {
    const std::vector<std::pair<std::string, Value>> cases = {
        {"int.zero", 0},
        {"int.negative", -1},
        {"int.min", INT_MIN},
        {"int.max", INT_MAX},
        {"float.tenth", 0.1f},  // not exact in binary: text with too few digits would come back different
        {"float.tiny", 1e-38f},
        {"float.denorm_min", std::numeric_limits<float>::denorm_min()},
        {"float.negative_zero", -0.0f},
        {"float.max", FLT_MAX},
        {"float.lowest", -FLT_MAX},
        {"float.infinity", std::numeric_limits<float>::infinity()},
        {"float.nan_with_payload", std::bit_cast<float>(std::uint32_t{0x7fc12345})},
        {"text.empty", std::string()},
        {"text.quotes", std::string(R"(it's "quoted"'); DROP TABLE settings; --)")},
        {"text.unicode", std::string("Lautstärke — 音量 🎮")},
        {"text.lines", std::string("first\nsecond\r\n\ttabbed")},
        {"text.embedded_nul", std::string("before\0after", 12)},
        {"", std::string("an empty key is still a key")},
        {"key with spaces / and 'quotes'", 42},
    };
    EXPECT_EQ(store_->Access(), StoreAccess::ReadWrite);
    for (const auto& [key, value] : cases) EXPECT_TRUE(Set(*store_, key, value)) << key;
    // A separate pass after all the writes, so that a key which overwrote or disturbed another one
    // would be noticed.
    for (const auto& [key, value] : cases) ExpectOnly(*store_, key, value);

    SettingsStore& reopened = Reopened();
    for (const auto& [key, value] : cases) ExpectOnly(reopened, key, value);
    // The keys are all different, so an equal count means that nothing was merged and nothing
    // extra is listed, the empty key included.
    EXPECT_EQ(reopened.All().size(), cases.size());
}

TEST_P(StoreTest, ValuesReadOnlyUnderTheTypeTheyWereWrittenAs) {
    // Each value would convert cleanly to another type; none of those conversions may happen.
    const std::vector<std::pair<std::string, Value>> written = {
        {"int", 3},
        {"whole_float", 3.0f},
        {"numeric_text", std::string("3")},
        {"float_text", std::string("3.5")},
    };
    for (const auto& [key, value] : written) ASSERT_TRUE(Set(*store_, key, value));

    // The unopened store is checked first and the reopened one second, because Reopened() replaces
    // `store_`. A type kept only in memory and lost in the file would pass the first round and
    // fail the second.
    for (bool reopen : {false, true}) {
        SettingsStore& s = reopen ? Reopened() : *store_;
        for (const auto& [key, value] : written) ExpectOnly(s, key, value);
        ExpectOnly(s, "never.written", std::nullopt);
        ExpectOnly(s, "INT", std::nullopt);  // keys are case-sensitive
    }
}

TEST_P(StoreTest, OverwriteReplacesValueAndType) {
    // Changes the type at most steps and the value at each. It ends with an empty string, so the
    // check after reopening also tells a stored empty text from a key that is absent.
    const std::vector<Value> sequence = {7, 0.5f, std::string("seven"), -7, std::string("")};
    for (const Value& v : sequence) {
        ASSERT_TRUE(Set(*store_, "slot", v));
        ExpectOnly(*store_, "slot", v);
        ASSERT_EQ(store_->All().size(), 1u);
        // Relies on SettingType numbering Int, Float and String as 0, 1 and 2, the order of the
        // alternatives in Value.
        EXPECT_EQ(static_cast<std::size_t>(store_->All()[0].type), v.index());
    }
    ExpectOnly(Reopened(), "slot", sequence.back());
}

TEST_P(StoreTest, DeleteRemovesOnlyThatKey) {
    ASSERT_TRUE(store_->SetInt("gone", 1));
    ASSERT_TRUE(store_->SetString("kept", "yes"));
    EXPECT_TRUE(store_->DeleteKey("gone"));
    EXPECT_TRUE(store_->DeleteKey("never.written"));  // nothing to remove is not a failure

    SettingsStore& reopened = Reopened();
    ExpectOnly(reopened, "gone", std::nullopt);
    ExpectOnly(reopened, "kept", std::string("yes"));
    // A deleted key can be written again, under any type.
    EXPECT_TRUE(reopened.SetFloat("gone", 2.0f));
    ExpectOnly(Reopened(), "gone", 2.0f);
}

TEST_P(StoreTest, SimulatedWriteFailureChangesNothing) {
    ASSERT_TRUE(store_->SetInt("volume", 7));
    // One entry per way to write, plus a key that does not exist yet: a refused overwrite must
    // keep the old value, a refused delete must keep the key, and a refused insert must not leave
    // one behind.
    const std::vector<std::pair<std::string, std::function<bool(SettingsStore&)>>> writes = {
        {"SetInt", [](SettingsStore& s) { return s.SetInt("volume", 8); }},
        {"SetFloat", [](SettingsStore& s) { return s.SetFloat("volume", 8.0f); }},
        {"SetString", [](SettingsStore& s) { return s.SetString("volume", "eight"); }},
        {"DeleteKey", [](SettingsStore& s) { return s.DeleteKey("volume"); }},
        {"SetInt new key", [](SettingsStore& s) { return s.SetInt("added", 1); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        store_->SimulateWriteFailure(true);
        EXPECT_FALSE(write(*store_));
        // Switched off before the checks, so they see what a normal store reads and the next entry
        // starts from the same state.
        store_->SimulateWriteFailure(false);
        ExpectOnly(*store_, "volume", 7);
        ExpectOnly(*store_, "added", std::nullopt);
    }
    // Repeated on a reopened store because a refused write could have left memory right and the
    // file wrong. Reopened() also replaces `store_`, so the next line checks the new store.
    ExpectOnly(Reopened(), "volume", 7);
    ExpectOnly(*store_, "added", std::nullopt);

    // Switching the failure off again restores normal writes.
    store_->SimulateWriteFailure(true);
    store_->SimulateWriteFailure(false);
    EXPECT_TRUE(store_->SetInt("volume", 9));
    ExpectOnly(Reopened(), "volume", 9);
}

// A change lands whole or not at all: a refusal at any of its writes, the first or one in the middle after
// others went to storage, leaves every key as it was, also in the file.
TEST_P(StoreTest, AChangeIsStoredWholeOrNotAtAll) {
    ASSERT_TRUE(store_->SetInt("coins", 30));
    ASSERT_TRUE(store_->SetString("active", "Pistol1"));
    engine::SettingsChange purchase;
    // The order of the calls matters: it makes `coins` the first write, `active` one in the middle
    // and `wear` the last, which the refusals below rely on. It covers two overwrites and two new
    // keys, with all three types.
    purchase.SetInt("coins", 5).SetInt("owned", 1).SetString("active", "Ak47").SetFloat("wear", 0.5f);
    // The state that each refused commit has to leave: the two old values unchanged, and the two
    // keys that the purchase would add still absent.
    auto expectBefore = [&](const SettingsStore& s) {
        ExpectOnly(s, "coins", 30);
        ExpectOnly(s, "owned", std::nullopt);
        ExpectOnly(s, "active", std::string("Pistol1"));
        ExpectOnly(s, "wear", std::nullopt);
    };
    // One way to make the commit fail. `arrange` runs on the store just before it, and `failedKey`
    // is the key that Commit has to name: the first write that was refused, hence `coins` when all
    // are.
    struct Refusal {
        const char* name;
        std::function<void(SettingsStore&)> arrange;
        const char* failedKey;
    };
    const std::vector<Refusal> refusals = {
        {"every write refused", [](SettingsStore& s) { s.SimulateWriteFailure(true); }, "coins"},
        {"the first write refused", [](SettingsStore& s) { s.SimulateWriteFailureOf("coins"); }, "coins"},
        {"a write in the middle refused", [](SettingsStore& s) { s.SimulateWriteFailureOf("active"); },
         "active"},
        {"the last write refused", [](SettingsStore& s) { s.SimulateWriteFailureOf("wear"); }, "wear"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        r.arrange(*store_);
        std::string failed;
        EXPECT_FALSE(store_->Commit(purchase, &failed));
        EXPECT_EQ(failed, r.failedKey);
        // Both switches are put back whichever one the case used; a leftover refusal of `coins`
        // would otherwise hide the later cases, which expect another key to fail.
        store_->SimulateWriteFailure(false);
        store_->SimulateWriteFailureOf("");
        expectBefore(*store_);
    }
    expectBefore(Reopened());

    // A change without writes counts as a success, and the key argument may be left out.
    EXPECT_TRUE(store_->Commit(engine::SettingsChange{}));
    // On success the output string is not written, so a caller must look at the return value and
    // not at whether the string is empty.
    std::string failed = "untouched";
    EXPECT_TRUE(store_->Commit(purchase, &failed));
    EXPECT_EQ(failed, "untouched");
    for (bool reopen : {false, true}) {
        const SettingsStore& s = reopen ? Reopened() : *store_;
        ExpectOnly(s, "coins", 5);
        ExpectOnly(s, "owned", 1);
        ExpectOnly(s, "active", std::string("Ak47"));
        ExpectOnly(s, "wear", 0.5f);
    }
    // Of two writes to one key the later wins, under its own type.
    engine::SettingsChange twice;
    twice.SetInt("coins", 1).SetString("coins", "none left");
    EXPECT_TRUE(store_->Commit(twice));
    ExpectOnly(Reopened(), "coins", std::string("none left"));
}

TEST_P(StoreTest, AllListsEntriesSortedByKeyWithValuesAsText) {
    ASSERT_TRUE(store_->SetInt("zoom", -42));
    ASSERT_TRUE(store_->SetFloat("audio.volume", 0.1f));
    ASSERT_TRUE(store_->SetString("Audio", "upper case sorts first"));
    ASSERT_TRUE(store_->SetFloat("audio.max", FLT_MAX));
    ASSERT_TRUE(store_->SetFloat("audio", -0.0f));
    ASSERT_TRUE(store_->SetFloat("audio.tiny", 1e-38f));
    ASSERT_TRUE(store_->SetInt("audio.channels", INT_MIN));

    // Keys sort by byte value: `A` (65) comes before `a` (97), and `audio` before `audio.channels`
    // because a prefix sorts first. Floats are written with just enough digits to read back the
    // same, so 0.1f is `0.1` rather than `0.100000001`, and negative zero keeps its sign.
    const std::vector<Row> expected = {
        {"Audio", SettingType::String, "upper case sorts first"},
        {"audio", SettingType::Float, "-0"},
        {"audio.channels", SettingType::Int, "-2147483648"},
        {"audio.max", SettingType::Float, "3.4028235e+38"},
        {"audio.tiny", SettingType::Float, "1e-38"},
        {"audio.volume", SettingType::Float, "0.1"},
        {"zoom", SettingType::Int, "-42"},
    };
    EXPECT_EQ(Rows(*store_), expected);
    EXPECT_EQ(Rows(Reopened()), expected);
}

// ---- The file store: durability and everything that can be wrong with the file ----------------------

class FileStoreTest : public ::testing::Test {
  protected:
    fs::path file() const { return dir_.path() / "settings.db"; }

    // For tests that expect a complaint and look at its text; OpenClean() is for those where any
    // message at all is a failure.
    std::unique_ptr<SettingsStore> Open(std::string* message) {
        return SettingsStore::OpenFile(file(), message);
    }

    // Besides opening the file it asserts that there was nothing to report, so in the tests below
    // it doubles as the check that a file is healthy and that no other store still owns it.
    std::unique_ptr<SettingsStore> OpenClean() {
        std::string message;
        auto store = Open(&message);
        EXPECT_EQ(message, "");
        return store;
    }

    TempDir dir_;
};

TEST_F(FileStoreTest, EveryWriteIsInTheFileBeforeItReturns) {
    // A second store opened while the first is still running sees only what the first put in the file.
    auto writer = OpenClean();
    ASSERT_TRUE(writer->SetInt("written", 5));
    ASSERT_TRUE(writer->SetString("deleted", "soon gone"));
    ASSERT_TRUE(writer->DeleteKey("deleted"));

    std::string message;
    // A second store in the same process is also treated as another copy, so this test needs no
    // child process. `writer` stays open on purpose: closing it could be what puts the data in the
    // file, and that would prove nothing about the writes.
    auto observer = Open(&message);
    EXPECT_NE(message.find("another running copy"), std::string::npos) << message;
    ExpectOnly(*observer, "written", 5);
    ExpectOnly(*observer, "deleted", std::nullopt);
}

// A real settings-shaped database with a few pages of rows, for the cases that damage one.
struct DatabaseImage {
    std::string bytes;
    std::size_t pageSize;
    std::size_t keyIndexPage;  // 1-based, as SQLite numbers pages
};

// Builds the database at `scratch`, returns its bytes and deletes it again. 200 values of 100
// characters take at least 20,000 bytes, so the rows spread over several pages and damage beyond
// the first page hits real data.
DatabaseImage HealthyDatabase(const fs::path& scratch) {
    DatabaseImage image;
    {
        RawDb db(scratch);
        db.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        db.Exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
            "INSERT INTO settings SELECT 'key' || i, 3, printf('%0100d', i) FROM n");
        image.pageSize = static_cast<std::size_t>(db.QueryInt("PRAGMA page_size"));
        // SQLite creates this index by itself for the text primary key; its root page is what the
        // key index case overwrites.
        image.keyIndexPage = static_cast<std::size_t>(
            db.QueryInt("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_settings_1'"));
    }
    // Read only after the block above has closed the connection, so the bytes are those of a
    // finished database that nobody has open.
    image.bytes = ReadBytes(scratch);
    fs::remove(scratch);
    return image;
}

TEST_F(FileStoreTest, DamagedFileIsMovedAsideIntactAndAFreshStoreStarts) {
    const fs::path scratch = dir_.path() / "scratch.db";
    const std::vector<std::pair<std::string, std::function<std::string()>>> damages = {
        {"not a database at all", [] { return std::string("{\"volume\": 7}\n\x01\x02\xff garbage"); }},
        {"table pages scrambled",
         [&] {
             DatabaseImage db = HealthyDatabase(scratch);
             // Everything after page 1. Replacing `rest` bytes by `rest` others keeps the file
             // length, so the damage lies in the content and not in a truncated file.
             std::size_t rest = db.bytes.size() - db.pageSize;
             return db.bytes.replace(db.pageSize, rest, rest, '\xab');  // all but the first page
         }},
        // The rows still read fine; only the key index is broken, which the first write would trip over.
        {"key index scrambled",
         [&] {
             DatabaseImage db = HealthyDatabase(scratch);
             // Page numbers start at 1 and offsets at 0, hence the minus one: page 3 with
             // 4096-byte pages starts at byte 8192. Exactly one page is overwritten and the
             // table's own pages stay whole.
             return db.bytes.replace((db.keyIndexPage - 1) * db.pageSize, db.pageSize, db.pageSize, '\xab');
         }},
        {"schema page scrambled",
         [&] {
             DatabaseImage db = HealthyDatabase(scratch);
             return db.bytes.replace(100, 300, 300, '\xab');  // keep only the 100-byte header
         }},
        {"another program's database",
         [&] {
             { RawDb(scratch).Exec("CREATE TABLE settings(name TEXT, blob BLOB)"); }
             // The connection above was a temporary in its own block, so it is closed before the
             // file is read.
             std::string b = ReadBytes(scratch);
             fs::remove(scratch);
             return b;
         }},
    };
    for (const auto& [name, make] : damages) {
        SCOPED_TRACE(name);
        const std::string bytes = make();
        WriteBytes(file(), bytes);
        // A journal left beside the damaged file would be taken for the new store's own. It must
        // move along under the new name, which is checked below.
        WriteBytes(Suffixed(file(), "-wal"), "leftover journal");
        // The number is 1 in each round because the folder is emptied at the end of the loop.
        const fs::path moved = Suffixed(file(), ".damaged-1");

        std::string message;
        auto store = Open(&message);
        EXPECT_NE(message.find(file().string()), std::string::npos) << message;
        EXPECT_NE(message.find(moved.string()), std::string::npos) << message;
        // Compared inside EXPECT_TRUE so that a failure prints the sentence and not pages of
        // binary data.
        EXPECT_TRUE(ReadBytes(moved) == bytes) << "the moved file differs from what was there";
        EXPECT_EQ(ReadBytes(Suffixed(moved, "-wal")), "leftover journal");
        EXPECT_TRUE(store->All().empty());
        EXPECT_EQ(store->Access(), StoreAccess::ReadWrite);
        // `key1` is a row of the healthy image. Even where the rows are still readable, as with
        // the broken index, nothing is carried over into the fresh store.
        ExpectOnly(*store, "key1", std::nullopt);

        EXPECT_TRUE(store->SetInt("volume", 7));
        // Gives up ownership first; otherwise OpenClean() would be told about another running
        // copy. The clean reopening then shows that the fresh file is sound and that the damage is
        // reported only once.
        store.reset();
        ExpectOnly(*OpenClean(), "volume", 7);

        // Clears the damaged copy and its journal, so the next round starts in an empty folder and
        // numbers its copy from 1 again.
        fs::remove_all(dir_.path());
        fs::create_directories(dir_.path());
    }
}

TEST_F(FileStoreTest, EarlierDamagedCopiesAreKeptAndCompanionFilesMoveAlong) {
    // Takes the first number, so the store has to go on to 2 rather than overwrite the older copy.
    WriteBytes(Suffixed(file(), ".damaged-1"), "from last week");
    WriteBytes(file(), "not a database");
    WriteBytes(Suffixed(file(), "-wal"), "stale journal");
    WriteBytes(Suffixed(file(), "-shm"), "stale index");
    WriteBytes(Suffixed(file(), "-journal"), "stale rollback journal");

    std::string message;
    auto store = Open(&message);
    const fs::path moved = Suffixed(file(), ".damaged-2");
    EXPECT_NE(message.find(moved.string()), std::string::npos) << message;
    // The older copy keeps its own content, and below, each companion file is found under the new
    // name with the suffix at the very end: `settings.db.damaged-2-wal`.
    EXPECT_EQ(ReadBytes(Suffixed(file(), ".damaged-1")), "from last week");
    EXPECT_EQ(ReadBytes(moved), "not a database");
    EXPECT_EQ(ReadBytes(Suffixed(moved, "-wal")), "stale journal");
    EXPECT_EQ(ReadBytes(Suffixed(moved, "-shm")), "stale index");
    EXPECT_EQ(ReadBytes(Suffixed(moved, "-journal")), "stale rollback journal");

    EXPECT_TRUE(store->SetString("name", "fresh"));
    store.reset();
    ExpectOnly(*OpenClean(), "name", std::string("fresh"));
}

TEST_F(FileStoreTest, ASecondCopyRefusesAWholeChangeNamingItsFirstKey) {
    auto owner = OpenClean();
    ASSERT_TRUE(owner->SetInt("coins", 12));
    std::string message;
    auto second = Open(&message);
    engine::SettingsChange change;
    change.SetInt("coins", 0).SetInt("owned", 1);
    std::string failed;
    // A store that may not write at all refuses at the first write of the change, hence `coins`.
    // The checks after it look at both stores: neither the refused copy's view nor the owner's
    // data may have moved.
    EXPECT_FALSE(second->Commit(change, &failed));
    EXPECT_EQ(failed, "coins");
    ExpectOnly(*second, "coins", 12);
    ExpectOnly(*second, "owned", std::nullopt);
    ExpectOnly(*owner, "owned", std::nullopt);
}

TEST_F(FileStoreTest, FileLockedByAnotherCopyIsReportedAndWritesFailPromptly) {
    // How another connection holds the file and what is left for ours: the value still readable
    // during the lock, or nothing, and the access that the store must admit to.
    struct Case {
        std::string name;
        std::function<void(RawDb&)> prepare;  // runs on the other copy's connection before it takes the lock
        std::optional<Value> readWhileLocked;
        StoreAccess access;
    };
    const std::vector<Case> cases = {
        // Our own format: under WAL the other copy's lock does not hide what is already saved.
        {"WAL file", [](RawDb&) {}, 7, StoreAccess::ReadOnly},
        // An older rollback-journal file: the exclusive lock blocks reading too, so only defaults remain.
        {"rollback-journal file", [](RawDb& db) { db.Exec("PRAGMA journal_mode=DELETE"); }, std::nullopt,
         StoreAccess::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is a temporary that closes at the end of the statement, so it no longer owns
        // the file when the other connection takes its lock.
        ASSERT_TRUE(OpenClean()->SetInt("volume", 7));
        {
            RawDb other(file());
            // Has to come before BEGIN: SQLite does not change the journal mode inside a
            // transaction.
            c.prepare(other);
            other.Exec("BEGIN EXCLUSIVE");

            // The clock covers the opening and all three refused writes together, so a long wait
            // for the lock in any of them breaks the three-second limit.
            const auto start = std::chrono::steady_clock::now();
            std::string message;
            auto store = Open(&message);
            EXPECT_NE(message.find(file().string()), std::string::npos) << message;
            EXPECT_NE(message.find("another running copy"), std::string::npos) << message;
            ExpectOnly(*store, "volume", c.readWhileLocked);
            EXPECT_EQ(store->Access(), c.access);
            EXPECT_FALSE(store->SetInt("volume", 8));
            EXPECT_FALSE(store->SetString("added", "x"));
            EXPECT_FALSE(store->DeleteKey("volume"));
            ExpectOnly(*store, "added", std::nullopt);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

            // Ends the lock before the file is opened again below, where a clean open is required.
            other.Exec("ROLLBACK");
        }
        // None of the refused writes reached the file.
        auto after = OpenClean();
        ExpectOnly(*after, "volume", 7);
        ExpectOnly(*after, "added", std::nullopt);
        // Closes the store before its folder is removed. The next case then creates a new file and
        // does not inherit this one's journal mode.
        after.reset();
        fs::remove_all(dir_.path());
        fs::create_directories(dir_.path());
    }
}

TEST_F(FileStoreTest, LockTakenAfterOpenFailsWritesUntilReleased) {
    // Unlike the test above, the store opens normally and owns the file; the lock arrives later.
    // Refused writes must not show up in what it reads, and once the lock is gone the same store
    // writes again without being reopened.
    auto store = OpenClean();
    ASSERT_TRUE(store->SetInt("volume", 7));
    {
        RawDb other(file());
        other.Exec("BEGIN EXCLUSIVE");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(store->SetInt("volume", 8));
        EXPECT_FALSE(store->SetInt("added", 1));
        EXPECT_FALSE(store->DeleteKey("volume"));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        ExpectOnly(*store, "volume", 7);
        ExpectOnly(*store, "added", std::nullopt);
        other.Exec("ROLLBACK");
    }
    EXPECT_TRUE(store->SetInt("volume", 9));
    store.reset();
    ExpectOnly(*OpenClean(), "volume", 9);
}

TEST_F(FileStoreTest, UnusableLocationGivesDefaultsAndRefusesWrites) {
    // Both places fail for a reason that is not damage, so the store must not move anything aside.
    // It still returns a usable object that answers with defaults, never a null pointer.
    const std::vector<std::pair<std::string, std::function<fs::path()>>> places = {
        {"parent is a regular file",
         [&] {
             WriteBytes(dir_.path() / "occupied", "a file, not a folder");
             return dir_.path() / "occupied" / "settings.db";
         }},
        {"a folder sits where the file should be",
         [&] {
             // The folder holds a file so that the last check can tell whether it was removed,
             // emptied or replaced.
             fs::create_directories(file());
             WriteBytes(file() / "keep.txt", "must survive");
             return file();
         }},
    };
    for (const auto& [name, make] : places) {
        SCOPED_TRACE(name);
        const fs::path path = make();
        std::string message;
        auto store = SettingsStore::OpenFile(path, &message);
        ASSERT_NE(store, nullptr);
        EXPECT_NE(message.find(path.parent_path().string()), std::string::npos) << message;
        ExpectOnly(*store, "volume", std::nullopt);
        EXPECT_EQ(store->Access(), StoreAccess::None);
        EXPECT_FALSE(store->SetInt("volume", 7));
        ExpectOnly(*store, "volume", std::nullopt);
        EXPECT_TRUE(store->All().empty());
    }
    // Whatever was in the way is left exactly as it was.
    EXPECT_EQ(ReadBytes(dir_.path() / "occupied"), "a file, not a folder");
    EXPECT_EQ(ReadBytes(file() / "keep.txt"), "must survive");
}

TEST(SettingsStoreTest, OpeningWithoutAMessageTargetStillWorks) {
    TempDir dir;
    WriteBytes(dir.path() / "settings.db", "not a database");
    // The file is damaged so that there is something to report: the null target is then really
    // used, and the moving aside has to happen all the same.
    auto store = SettingsStore::OpenFile(dir.path() / "settings.db", nullptr);
    EXPECT_TRUE(store->SetInt("volume", 3));
    EXPECT_EQ(ReadBytes(dir.path() / "settings.db.damaged-1"), "not a database");
}

// ---- Other running copies, and storage that refuses writes ------------------------------------------

// What a child process found wrong, one line each; the parent asserts there is nothing. GoogleTest's own
// assertions do not cross a fork.
class Findings {
  public:
    // Keeps going after a failed check, so one run of the child reports all that went wrong; an
    // empty text means success.
    void Expect(bool ok, const std::string& what) {
        if (!ok) text_ += what + "\n";
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// A pipe may accept only part of the bytes, so it continues after what was written. On an error it
// gives up silently.
void WriteAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Another running copy of the game: a child process that runs `body` and hands back its findings. The body
// may call Ready() and then Wait() until the parent calls Go(). With `unprivileged`, a child started as root
// first becomes nobody, so file permissions hold for it as they do for a player (root ignores them).
class OtherCopy {
  public:
    using Body = std::function<std::string(OtherCopy&)>;

    // Both pipes exist before the fork so that the two processes share them. The child runs the
    // whole body inside this constructor and never returns from it; only the parent goes on. Each
    // side closes the ends it does not use, because a read reports the end of the pipe only when
    // no process holds the writing end any more.
    OtherCopy(const Body& body, bool unprivileged) {
        int up[2], down[2];
        // Leaves `pid_` at -1, which WaitReady() and Finish() treat as a child that never started.
        if (::pipe(up) != 0 || ::pipe(down) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            toParent_ = up[1];
            fromParent_ = down[0];
            // A body that returns has already destroyed its locals, so its store is closed
            // properly; one that calls ExitNow() itself leaves the store open. That is the
            // difference between an orderly end and a crash.
            ExitNow(Unprivileged(unprivileged) ? body(*this) : "could not give up root\n");
        }
        ::close(up[1]);
        ::close(down[0]);
        fromChild_ = up[0];
        toChild_ = down[1];
    }
    // When an ASSERT leaves the test early, this still releases and reaps the child; after an
    // explicit Finish() it does nothing more.
    ~OtherCopy() { Finish(); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // In the child.
    void Ready() { WriteAll(toParent_, "R"); }
    // Returns on the byte from Go() or when the parent closes its end, so a child is not stuck if
    // the parent finishes without calling Go(). Only a read interrupted by a signal is repeated.
    void Wait() {
        char c;
        while (::read(fromParent_, &c, 1) < 0 && errno == EINTR) {
        }
    }
    // Ends the child at once, without closing anything, as a crash would.
    [[noreturn]] void ExitNow(const std::string& findings) {
        // The findings go out before the exit. _exit runs no destructors and no exit handlers, so
        // the copies of the parent's objects in this process are simply dropped.
        WriteAll(toParent_, findings);
        ::_exit(0);
    }

    // In the parent.
    bool WaitReady() {
        // Reads one byte. A child that ended early gives the end of the pipe, and one that failed
        // before Ready() sends the start of its findings; neither is taken for `R`.
        char c = 0;
        return pid_ > 0 && ::read(fromChild_, &c, 1) == 1 && c == 'R';
    }
    void Go() { WriteAll(toChild_, "G"); }
    // Lets the child run to its end; returns its findings.
    std::string Finish() {
        // A process can be waited for only once; resetting `pid_` below makes a second call stop
        // here.
        if (pid_ <= 0) return "no child process";
        ::close(toChild_);
        // The pipe to the child was closed first, which frees a child still in Wait(). Reading to
        // the end has to come before waitpid: a child with more findings than the pipe holds would
        // block in its write while the parent blocked waiting for it.
        std::string out;
        char buf[512];
        for (ssize_t n; (n = ::read(fromChild_, buf, sizeof buf)) != 0;) {
            if (n > 0)
                out.append(buf, static_cast<std::size_t>(n));
            else if (errno != EINTR)
                break;
        }
        ::close(fromChild_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // A child killed by a signal may have sent no findings at all; without this line that
        // would look like success.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "child did not exit cleanly\n";
        return out;
    }

  private:
    // Says whether the child may go on. A process that is not root is already bound by file
    // permissions and changes nothing.
    static bool Unprivileged(bool wanted) {
        if (!wanted || ::geteuid() != 0) return true;
        const gid_t nogroup = 65534;
        const uid_t nobody = 65534;
        // The user id goes last, because after giving up root the process could no longer change
        // its groups.
        return ::setgroups(0, nullptr) == 0 && ::setgid(nogroup) == 0 && ::setuid(nobody) == 0;
    }

    pid_t pid_ = -1;
    // Each process uses only its own pair: the child the first two, the parent the last two. The
    // others stay -1.
    int toParent_ = -1, fromParent_ = -1, fromChild_ = -1, toChild_ = -1;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(SettingsOwnerTest, SecondCopyReadsTheOwnersSettingsAndSavesNothing) {
    for (bool ownerDies : {false, true}) {
        SCOPED_TRACE(ownerDies ? "owner dies without closing" : "owner closes");
        TempDir dir;
        const fs::path file = dir.path() / "settings.db";
        // Forked before this process opens the file, because an SQLite connection must not be
        // carried across a fork.
        OtherCopy owner(
            [&](OtherCopy& self) {
                Findings f;
                std::string message = "left over";
                auto store = SettingsStore::OpenFile(file, &message);
                f.Expect(message.empty(), "owner's message: " + message);
                f.Expect(store->Access() == StoreAccess::ReadWrite, "owner is not read-write");
                f.Expect(store->SetInt("coins", 77) && store->SetInt("kills", 5) &&
                             store->SetFloat("highscore", 900.5f),
                         "owner could not write");
                self.Ready();
                self.Wait();
                // The owner goes on saving while the second copy runs.
                f.Expect(store->SetInt("coins", 78), "owner could not write with a second copy running");
                // Skips the destructor of `store`, so the file is never closed properly. The other
                // path returns and closes it.
                if (ownerDies) self.ExitNow(f.text());
                return f.text();
            },
            false);
        // From here on the owner holds the file and its three values are saved; opening earlier
        // could make this process the owner instead.
        ASSERT_TRUE(owner.WaitReady());
        {
            std::string message;
            auto second = SettingsStore::OpenFile(file, &message);
            EXPECT_TRUE(Contains(message, file.string())) << message;
            EXPECT_TRUE(Contains(message, "another running copy")) << message;
            EXPECT_TRUE(Contains(message, "changes will not be saved")) << message;
            EXPECT_EQ(second->Access(), StoreAccess::ReadOnly);
            // Still 77: the owner writes 78 only after Go(), further down.
            ExpectOnly(*second, "coins", 77);
            ExpectOnly(*second, "kills", 5);
            ExpectOnly(*second, "highscore", 900.5f);
            EXPECT_FALSE(second->SetInt("coins", 1));
            EXPECT_FALSE(second->SetInt("added", 1));
            EXPECT_FALSE(second->DeleteKey("kills"));
            ExpectOnly(*second, "coins", 77);
            ExpectOnly(*second, "added", std::nullopt);
            owner.Go();
            // Waits for the owner's end while `second` is still open, so the owner's last write
            // and its closing both happen beside a reader.
            EXPECT_EQ(owner.Finish(), "");
        }  // the second copy closes last: that must not undo the owner's writes either

        // A file that was in use, or whose owner died, is not a damaged file.
        EXPECT_FALSE(fs::exists(Suffixed(file, ".damaged-1")));
        std::string message;
        auto after = SettingsStore::OpenFile(file, &message);
        EXPECT_EQ(message, "");  // the lock went with the owner, however it ended
        EXPECT_EQ(after->Access(), StoreAccess::ReadWrite);
        // The owner's write made while the second copy was open; the second copy's own attempts to
        // store 1 left no trace.
        ExpectOnly(*after, "coins", 78);
        ExpectOnly(*after, "kills", 5);
        ExpectOnly(*after, "highscore", 900.5f);
        ExpectOnly(*after, "added", std::nullopt);
    }
}

TEST(SettingsOwnerTest, SecondCopyNeverMovesTheOwnersFileAside) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    OtherCopy owner(
        [&](OtherCopy& self) {
            auto store = SettingsStore::OpenFile(file, nullptr);
            Findings f;
            f.Expect(store->SetInt("coins", 77), "owner could not write");
            self.Ready();
            self.Wait();
            return f.text();
        },
        false);
    ASSERT_TRUE(owner.WaitReady());
    // The owner's file makes no sense to this copy (a newer build's table, say); it is still the owner's.
    { RawDb(file).Exec("DROP TABLE settings; CREATE TABLE settings(name TEXT, blob BLOB)"); }
    // Taken after the table was swapped and with the journal included, because under WAL recent
    // changes can sit in the `-wal` file while the main file stays the same. A look at the main
    // file alone could miss a change.
    const std::string before = ReadBytes(file) + ReadBytes(Suffixed(file, "-wal"));
    std::string message;
    auto second = SettingsStore::OpenFile(file, &message);
    EXPECT_TRUE(Contains(message, file.string())) << message;
    EXPECT_TRUE(Contains(message, "another running copy")) << message;
    EXPECT_EQ(second->Access(), StoreAccess::None);
    // There is no table it understands, so it offers nothing, although the file could be opened
    // and read.
    EXPECT_TRUE(second->All().empty());
    EXPECT_FALSE(second->SetInt("coins", 1));
    EXPECT_TRUE(ReadBytes(file) + ReadBytes(Suffixed(file, "-wal")) == before) << "the owner's file changed";
    EXPECT_FALSE(fs::exists(Suffixed(file, ".damaged-1")));
    // The owner stays alive until here, so all the checks above ran while it still held the file.
    owner.Go();
    EXPECT_EQ(owner.Finish(), "");
}

// Restores write permission on leaving, so the folder can be cleaned up and checked again.
class Writable {
  public:
    explicit Writable(std::vector<fs::path> paths) : paths_(std::move(paths)) {}
    ~Writable() { Restore(); }
    // May run more than once: the test calls it before its final checks and the destructor repeats
    // it on every way out. For paths that do not exist, such as a `-wal` file in some cases, chmod
    // fails and the result is ignored.
    void Restore() {
        for (const fs::path& p : paths_) ::chmod(p.c_str(), fs::is_directory(p) ? 0755 : 0644);
    }

  private:
    std::vector<fs::path> paths_;
};

TEST(SettingsReadOnlyTest, StoreThatCannotBeWrittenIsReadAndRefusesWrites) {
    struct Case {
        std::string name;
        // Leaves coins = 77 and name = "Ash" in `file` and makes it unwritable in its own way.
        std::function<void(const fs::path& dir, const fs::path& file)> prepare;
    };
    // An ASSERT in here leaves only this lambda, not the test; the loop below therefore asks
    // HasFatalFailure() after the preparation.
    auto saved = [](const fs::path& file) {
        auto store = SettingsStore::OpenFile(file, nullptr);
        ASSERT_TRUE(store->SetInt("coins", 77));
        ASSERT_TRUE(store->SetString("name", "Ash"));
    };
    const std::vector<Case> cases = {
        {"read-only file",
         [&](const fs::path& dir, const fs::path& file) {
             // Saves and closes while everything is still writable. The folder then stays open to
             // all, so the file's own mode is the one obstacle.
             saved(file);
             ::chmod(file.c_str(), 0444);
             ::chmod(dir.c_str(), 0777);
         }},
        // SQLite cannot create the -shm index a WAL file needs even for reading.
        {"read-only folder",
         [&](const fs::path& dir, const fs::path& file) {
             // The opposite of the case above: the file may be written by anybody, but nothing can
             // be created beside it.
             saved(file);
             ::chmod(file.c_str(), 0666);
             ::chmod(dir.c_str(), 0555);
         }},
        // The last run ended without folding its journal back: the coins exist only in the -wal file.
        {"read-only folder, last commits still in the journal",
         [&](const fs::path& dir, const fs::path& file) {
             OtherCopy crashed(
                 [&](OtherCopy& self) -> std::string {
                     auto store = SettingsStore::OpenFile(file, nullptr);
                     Findings f;
                     f.Expect(store->SetInt("coins", 77) && store->SetString("name", "Ash"), "write failed");
                     // Leaves without closing the store, so SQLite gets no chance to copy the
                     // journal into the main file.
                     self.ExitNow(f.text());
                 },
                 false);
             ASSERT_EQ(crashed.Finish(), "");
             // Guards the case itself: with an empty journal the coins would be in the main file
             // and this would only repeat the case before.
             ASSERT_GT(fs::file_size(Suffixed(file, "-wal")), 0u);
             for (const char* companion : {"-wal", "-shm"}) ::chmod(Suffixed(file, companion).c_str(), 0444);
             ::chmod(file.c_str(), 0666);
             ::chmod(dir.c_str(), 0555);
         }},
        // Written by something else: no lock file beside it, and a rollback journal rather than WAL.
        {"read-only folder, file without a lock file",
         [&](const fs::path& dir, const fs::path& file) {
             {
                 RawDb db(file);
                 db.Exec(
                     "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
                 // The type column holds 1 for an int and 3 for a string: the store later reads
                 // `coins` through GetInt and `name` through GetString.
                 db.Exec("INSERT INTO settings VALUES('coins', 1, 77), ('name', 3, 'Ash')");
             }
             ::chmod(dir.c_str(), 0555);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir top;
        const fs::path dir = top.path() / "data";
        const fs::path file = dir / "settings.db";
        fs::create_directories(dir);
        // Declared after `top` and so destroyed first: the folder is writable again by the time
        // TempDir removes it, also when the test returns early.
        Writable restore({dir, file, Suffixed(file, "-wal"), Suffixed(file, "-shm")});
        c.prepare(dir, file);
        if (HasFatalFailure()) return;
        // Taken after the preparation, so it is compared with what the player found and not with
        // an earlier state.
        const std::string before = ReadBytes(file);

        // Drops root in the child, since root would write despite the modes set above and the
        // store would open as read-write. Opening, reading and all refused writes happen there;
        // this process only collects the text.
        OtherCopy player(
            [&](OtherCopy&) {
                Findings f;
                std::string message;
                auto store = SettingsStore::OpenFile(file, &message);
                f.Expect(Contains(message, file.string()) && Contains(message, "changes will not be saved"),
                         "message: " + message);
                f.Expect(store->Access() == StoreAccess::ReadOnly, "store is not read-only: " + message);
                f.Expect(store->GetInt("coins", 0) == 77,
                         "coins: " + std::to_string(store->GetInt("coins", 0)));
                f.Expect(store->GetString("name", "") == "Ash", "name: " + store->GetString("name", ""));
                f.Expect(!store->SetInt("coins", 78), "SetInt succeeded");
                f.Expect(!store->SetInt("added", 1), "SetInt of a new key succeeded");
                f.Expect(!store->DeleteKey("name"), "DeleteKey succeeded");
                f.Expect(store->GetInt("coins", 0) == 77 && !store->HasKey("added") && store->HasKey("name"),
                         "a refused write changed what the store reads");
                return f.text();
            },
            true);
        EXPECT_EQ(player.Finish(), "");

        // Permissions come back before the file is opened here, so the clean read-write opening
        // below shows that the trouble lay only in them and that the reader left the data whole,
        // including commits that were still in the journal.
        restore.Restore();
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_FALSE(fs::exists(Suffixed(file, ".damaged-1")));
        std::string message;
        auto after = SettingsStore::OpenFile(file, &message);
        EXPECT_EQ(message, "");
        ExpectOnly(*after, "coins", 77);
        ExpectOnly(*after, "name", std::string("Ash"));
        ExpectOnly(*after, "added", std::nullopt);
    }
}

}  // namespace

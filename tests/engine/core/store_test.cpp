#include "core/atomic_file.h"
#include "core/clock.h"
#include "core/store.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using fl::JsonValue;
using fl::KeyValueStore;

std::string readFile(const fs::path& p) {
    std::string text;
    EXPECT_TRUE(fl::readTextFile(p.string(), text)) << p;
    return text;
}

// Whether text has the shape: '9' stands for any digit, every other byte for itself.
bool hasShape(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool ok = shape[i] == '9' ? text[i] >= '0' && text[i] <= '9' : text[i] == shape[i];
        if (!ok)
            return false;
    }
    return true;
}

// The document with its "saved" stamp replaced, after checking the stamp's form.
std::string withoutStamp(const std::string& doc) {
    const std::string key = "\"saved\": \"";
    const auto at = doc.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no stamp in " << doc;
        return doc;
    }
    const std::size_t start = at + key.size();
    const std::string stamp = doc.substr(start, 24);
    EXPECT_TRUE(hasShape(stamp, "9999-99-99T99:99:99.000Z")) << stamp;
    EXPECT_EQ(doc.substr(start + 24, 1), "\"");
    return doc.substr(0, at) + "\"saved\": STAMP" + doc.substr(start + 25);
}

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class StoreFile : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "ampelora-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = (dir / "data.json").string();
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    void writeRaw(const std::string& text) { ASSERT_TRUE(fl::writeFileAtomic(file, text)); }

    fs::path dir;
    std::string file;
};

TEST_F(StoreFile, WritesTheDocumentByteForByte) {
    KeyValueStore store;
    store.path = file;
    EXPECT_EQ(withoutStamp(store.exportDocument()),
              "{\n \"app\": \"Kvantiro\",\n \"data\": {},\n \"saved\": STAMP,\n \"version\": 1\n}");

    store.set("rund", "p5");
    store.set("komma", true);
    store.set("energi", fl::parseJsonOrThrow("{\"U\":\"230\",\"navn\":\"æ\\\"ø\"}"));
    const std::string want =
        "{\n"
        " \"app\": \"Kvantiro\",\n"
        " \"data\": {\n"
        "  \"fs_energi\": \"{\\\"U\\\":\\\"230\\\",\\\"navn\\\":\\\"æ\\\\\\\"ø\\\"}\",\n"
        "  \"fs_komma\": \"true\",\n"
        "  \"fs_rund\": \"\\\"p5\\\"\"\n"
        " },\n"
        " \"saved\": STAMP,\n"
        " \"version\": 1\n"
        "}";
    EXPECT_EQ(withoutStamp(store.exportDocument()), want);
    EXPECT_EQ(withoutStamp(readFile(file)), want); // every set saved the whole document
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"data.json"});
}

TEST_F(StoreFile, SavedStampIsTheCurrentUtcTime) {
    KeyValueStore store;
    const std::time_t before = std::time(nullptr);
    const JsonValue doc = fl::parseJsonOrThrow(store.exportDocument());
    const std::time_t after = std::time(nullptr);
    std::tm tm{};
    ASSERT_NE(strptime(doc.member("saved").str().c_str(), "%Y-%m-%dT%H:%M:%S", &tm), nullptr);
    const std::time_t saved = timegm(&tm);
    EXPECT_GE(saved, before);
    EXPECT_LE(saved, after);

    const fl::ClockOverride fixed([] { return std::int64_t(1741180020) * 1000; });
    EXPECT_EQ(fl::parseJsonOrThrow(store.exportDocument()).member("saved").str(),
              "2025-03-05T13:07:00.000Z");
}

TEST_F(StoreFile, RoundTripThroughTheFile) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"komma", "true"},
        {"rund", "\"d2\""},
        {"tekst", "1.25"},
        {"kreds_saved", "{\"Min kreds\":{\"id\":\"root\",\"kids\":[{\"id\":\"n1\",\"v\":-0}]}}"},
        {"noter", "\"linje 1\\nlinje 2\\t\\\"citat\\\" \\\\ æøå 😀 \\u0001\""},
        {"tal", "[0.1,1e+15,2.5e-07,-3]"},
        {"tom", "null"},
    };
    {
        KeyValueStore store;
        store.path = file;
        for (const auto& [name, text] : entries)
            store.set(name, fl::parseJsonOrThrow(text));
        store.remove("tom");
        store.remove("findes-ikke");
    }
    KeyValueStore again;
    again.path = file;
    ASSERT_TRUE(again.load());
    EXPECT_FALSE(again.lastLoadReport().damaged);
    EXPECT_EQ(again.count(), entries.size() - 1);
    for (const auto& [name, text] : entries) {
        SCOPED_TRACE(name);
        const JsonValue got = again.get(name, "absent");
        EXPECT_EQ(got.dump(), name == "tom" ? "\"absent\"" : fl::parseJsonOrThrow(text).dump());
    }
    EXPECT_EQ(again.keys(),
              (std::vector<std::string>{"komma", "kreds_saved", "noter", "rund", "tal", "tekst"}));

    // Saving what was loaded writes the same entries again.
    const std::string first = withoutStamp(readFile(file));
    ASSERT_TRUE(again.save());
    EXPECT_EQ(withoutStamp(readFile(file)), first);
}

TEST_F(StoreFile, GetGivesTheDefaultWhenAbsentOrUnreadable) {
    writeRaw("{\"data\":{\"fs_bad\":\"{\",\"fs_ok\":\"[1]\"}}");
    KeyValueStore store;
    store.path = file;
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.get("bad", 5).dump(), "5");
    EXPECT_EQ(store.get("absent", "d").dump(), "\"d\"");
    EXPECT_EQ(store.get("ok", 5).dump(), "[1]");
    EXPECT_EQ(store.get("fs_ok", 5).dump(), "5"); // the prefix is never the caller's
}

// The text goes aside exactly as it stands, also when it is no JSON, under a dated name no
// other entry has; the file holds the moved text at once.
TEST_F(StoreFile, PutAsideKeepsTheTextUnderADatedName) {
    const std::time_t at = 1741180020;
    std::tm tm{};
    localtime_r(&at, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string taken = std::string("kreds_bad-") + stamp;
    writeRaw("{\"data\":{\"fs_kreds\":\"{broken\",\"fs_" + taken + "\":\"1\"}}");
    KeyValueStore store;
    store.path = file;
    ASSERT_TRUE(store.load());
    const fl::ClockOverride fixed([] { return std::int64_t(1741180020) * 1000; });
    EXPECT_EQ(store.putAside("absent"), "");
    EXPECT_EQ(store.putAside("kreds"), taken + "-2");
    EXPECT_EQ(store.keys(), (std::vector<std::string>{taken, taken + "-2"}));
    EXPECT_EQ(store.putAside("kreds"), ""); // gone from its old name
    EXPECT_EQ(store.get(taken, 5).dump(), "1");
    // In the file at once, and still the text that is no JSON.
    EXPECT_NE(readFile(file).find("\"fs_" + taken + "-2\": \"{broken\""), std::string::npos);
}

TEST_F(StoreFile, LoadAdoptsPrefixedEntries) {
    struct Case {
        const char* doc;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"{\"fs_theme\":\"\\\"dark\\\"\"}", {"theme"}}, // entries at the top level
        // A value written as itself is read as itself; "x" is no entry (but kept, see below).
        {"{\"app\":\"Kvantiro\",\"data\":{\"fs_a\":\"1\",\"fs_n\":2,\"fs_o\":{},\"x\":\"1\"}}",
         {"a", "n", "o"}},
        {"{\"data\":{},\"fs_top\":\"1\"}", {}}, // "data" wins over the top level
        {"{}", {}},
        {"\xEF\xBB\xBF{\"data\":{\"fs_bom\":\"true\"}}", {"bom"}},
        {" \n{\"data\":{\"fs_ws\":\"true\"}}\n", {"ws"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        writeRaw(c.doc);
        KeyValueStore store;
        store.path = file;
        store.set("old", 1); // replaced by what is loaded
        writeRaw(c.doc);
        EXPECT_TRUE(store.load());
        EXPECT_EQ(store.keys(), c.keys);
        EXPECT_FALSE(store.lastLoadReport().damaged);
    }
    KeyValueStore store;
    store.path = file;
    writeRaw("{\"fs_theme\":\"\\\"dark\\\"\"}");
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.get("theme", "").str(), "dark");
}

// What this version does not know, another may: members of "data" that are no entry come back
// unchanged at every save, and entries written as plain values are read, not dropped.
TEST_F(StoreFile, UnknownMembersAndPlainValuesSurviveTheNextSave) {
    writeRaw("{\"app\":\"Kvantiro\",\"data\":{\"fs_fc\":{\"ohm\":{\"b\":2}},\"fs_tekst\":1.3,"
             "\"later\":{\"list\":[1,\"to\",null]},\"x\":\"1\"},\"version\":1}");
    KeyValueStore store;
    store.path = file;
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.get("tekst", 1).numberValue, 1.3);
    EXPECT_EQ(store.get("fc", 0).dump(), "{\"ohm\":{\"b\":2}}");
    store.set("komma", false);
    const JsonValue data = fl::parseJsonOrThrow(readFile(file)).member("data");
    EXPECT_EQ(data.dump(),
              "{\"fs_fc\":\"{\\\"ohm\\\":{\\\"b\\\":2}}\",\"fs_komma\":\"false\","
              "\"fs_tekst\":\"1.3\",\"later\":{\"list\":[1,\"to\",null]},\"x\":\"1\"}");
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"fc", "komma", "tekst"}));
    // Exported and imported elsewhere, they travel along.
    KeyValueStore other;
    other.path = (dir / "other.json").string();
    std::string date;
    ASSERT_TRUE(other.importDocument(store.exportDocument(), date));
    EXPECT_EQ(fl::parseJsonOrThrow(readFile(other.path)).member("data").dump(), data.dump());
}

// Peak memory of this process in bytes so far.
long peakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

// A file of the right size and the wrong content is refused from its start, or as soon as it
// holds more values than a data file does: what reading it takes stays bounded, whatever its
// size. (Read in full, two million numbers take hundreds of megabytes.)
TEST_F(StoreFile, AFileThatCannotBeADocumentIsRefusedWithinABound) {
    struct Head {
        const char* text;
        bool looks;
    };
    const Head heads[] = {
        {"{\n \"app\": \"Kvantiro\",", true},
        {"\xEF\xBB\xBF {\"data\":{", true},
        {"{\"saved\":", true},
        {"{\"version\":1", true},
        {"{ \"fs_theme\":", true},
        {" {}", true},
        {"[0,0,0,", false},
        {"{\"x\":[0,", false},
        {"{\"apps\":", false},
        {"{\"app", false}, // its name runs past what was read
        {"\"app\"", false},
        {"", false},
    };
    for (const Head& h : heads)
        EXPECT_EQ(KeyValueStore::startsLikeDocument(h.text), h.looks) << h.text;

    std::string numbers;
    for (int i = 0; i < 2000000; ++i)
        numbers += "0,";
    numbers.back() = ']';
    const std::string files[] = {
        "[" + numbers,
        "{\"x\":[" + numbers + "}",
        "{\"app\":\"Kvantiro\",\"data\":{},\"x\":[" + numbers + "}",
        "{\"app\":\"Kvantiro\",\"data\":{\"fs_a\":[" + numbers + "}}",
    };
    const long before = peakBytes();
    for (const std::string& text : files) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(KeyValueStore::inspectImport(text, nullptr, nullptr));
        writeRaw(text);
        KeyValueStore store;
        store.path = file;
        EXPECT_FALSE(store.load());
        EXPECT_TRUE(store.lastLoadReport().damaged);
    }
    // Read in full, any one of them takes over 300 MB; the bound leaves room for copies of the
    // 4 MB texts and what the sanitizers hold back.
    EXPECT_LT(peakBytes() - before, 256L * 1024 * 1024);

    // The bound is on values, not on bytes: a document at it is read, one past it refused.
    std::string entries;
    for (std::size_t i = 0; i + 3 < KeyValueStore::maxDocumentValues; ++i)
        entries += "\"fs_" + std::to_string(i) + "\":\"1\",";
    entries.pop_back();
    const std::string atBound = "{\"app\":\"Kvantiro\",\"data\":{" + entries + "}}";
    std::size_t count = 0;
    EXPECT_TRUE(KeyValueStore::inspectImport(atBound, nullptr, &count));
    EXPECT_EQ(count, KeyValueStore::maxDocumentValues - 3);
    EXPECT_FALSE(KeyValueStore::inspectImport(
        "{\"app\":\"Kvantiro\",\"data\":{" + entries + ",\"fs_x\":\"1\"}}", nullptr, nullptr));
}

TEST_F(StoreFile, MissingFileOrPathLoadsNothingAndIsNoDamage) {
    KeyValueStore noPath;
    EXPECT_FALSE(noPath.load());
    EXPECT_FALSE(noPath.save());
    noPath.set("x", 1); // no path: kept in memory only
    EXPECT_EQ(noPath.get("x", 0).dump(), "1");

    KeyValueStore store;
    store.path = file;
    EXPECT_FALSE(store.load());
    EXPECT_FALSE(store.lastLoadReport().damaged);
    store.set("x", 1);
    EXPECT_TRUE(fs::exists(file));
}

// A damaged document is moved aside before anything can save over it, and load says so.
TEST_F(StoreFile, DamagedDocumentIsMovedAsideAndReported) {
    const std::string cases[] = {
        "",
        "{\"app\":\"Kvantiro\",\"data\":{\"fs_a\":\"1\",\"fs_b\":\"tr",
        "{\"app\":\"Kvantiro\",\"data\":\"fs_a\"}",
        "{\"data\":[\"fs_a\"]}",
        "[{\"fs_a\":\"1\"}]",
        "\"just text\"",
        std::string("\x00\xFF\xFE garbage", 11),
        "\xEF\xBB\xBF",
    };
    int round = 0;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        writeRaw(text);
        KeyValueStore store;
        store.path = file;
        EXPECT_FALSE(store.load());
        const fl::StoreLoadReport report = store.lastLoadReport();
        EXPECT_TRUE(report.damaged);
        ASSERT_FALSE(report.movedTo.empty());
        const std::string name = fs::path(report.movedTo).filename().string();
        const std::string rest = name.size() > 29 ? name.substr(29) : "";
        EXPECT_TRUE(hasShape(name.substr(0, 29), "data.json.bad-99999999-999999")) << name;
        EXPECT_TRUE(rest.empty() || hasShape(rest, "-" + std::string(rest.size() - 1, '9')))
            << name;
        EXPECT_EQ(fs::path(report.movedTo).parent_path(), dir);
        EXPECT_EQ(readFile(report.movedTo), text); // the user's bytes, untouched
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(store.count(), 0u);

        store.set("new", 1); // saving again is safe now
        EXPECT_EQ(readFile(report.movedTo), text);
        EXPECT_EQ(fl::parseJsonOrThrow(readFile(file)).member("data").dump(), "{\"fs_new\":\"1\"}");
        ++round;
        // Every damaged copy is kept, also several within one second.
        EXPECT_EQ(filesIn(dir).size(), static_cast<std::size_t>(round) + 1);
    }
}

TEST_F(StoreFile, UnreadableDocumentIsMovedAside) {
    fs::create_directory(file); // opens, but cannot be read as a file
    KeyValueStore store;
    store.path = file;
    EXPECT_FALSE(store.load());
    EXPECT_TRUE(store.lastLoadReport().damaged);
    EXPECT_TRUE(fs::is_directory(store.lastLoadReport().movedTo));
    store.set("x", 1);
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(StoreFile, DamagedDocumentThatCannotBeMovedIsNeverOverwritten) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores the folder's permissions";
    writeRaw("{\"data\":{\"fs_a\":\"1\"");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    KeyValueStore store;
    store.path = file;
    EXPECT_FALSE(store.load());
    EXPECT_TRUE(store.lastLoadReport().damaged);
    EXPECT_TRUE(store.lastLoadReport().movedTo.empty());
    fs::permissions(dir, fs::perms::owner_all);
    store.set("x", 1);
    EXPECT_FALSE(store.save());
    EXPECT_EQ(readFile(file), "{\"data\":{\"fs_a\":\"1\"");
}

TEST_F(StoreFile, FailedSaveLeavesTheDocumentAsItWas) {
    KeyValueStore store;
    store.path = file;
    store.set("a", 1);
    const std::string before = readFile(file);
    fs::create_directory(file + ".tmp"); // the temporary file cannot be created
    EXPECT_FALSE(store.save());
    store.set("b", 2);
    EXPECT_EQ(readFile(file), before);
    fs::remove(file + ".tmp");
    EXPECT_TRUE(store.save());
    EXPECT_NE(readFile(file).find("fs_b"), std::string::npos);
}

// A value stored unsaved is read back at once and reaches the file with the next save of any
// kind; a write that fails leaves it unsaved, so the next attempt writes it.
TEST_F(StoreFile, UnsavedValueIsWrittenByTheNextSave) {
    const std::function<void(KeyValueStore&)> saves[] = {
        [](KeyValueStore& s) { s.saveIfUnsaved(); },
        [](KeyValueStore& s) { s.set("other", 2); },
        [](KeyValueStore& s) { (void)s.save(); },
    };
    for (const auto& save : saves) {
        fs::remove(file);
        KeyValueStore store;
        store.path = file;
        store.set("a", 1);
        store.setUnsaved("typed", JsonValue("47"));
        EXPECT_EQ(store.get("typed", JsonValue()).str(), "47");
        EXPECT_EQ(readFile(file).find("fs_typed"), std::string::npos);
        fs::create_directory(file + ".tmp"); // the temporary file cannot be created
        store.saveIfUnsaved();
        fs::remove(file + ".tmp");
        EXPECT_EQ(readFile(file).find("fs_typed"), std::string::npos);
        save(store);
        KeyValueStore reread;
        reread.path = file;
        ASSERT_TRUE(reread.load());
        EXPECT_EQ(reread.get("typed", JsonValue()).str(), "47");
    }
}

TEST_F(StoreFile, FailedSaveInReadOnlyFolder) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores the folder's permissions";
    KeyValueStore store;
    store.path = file;
    store.set("a", 1);
    const std::string before = readFile(file);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    store.set("b", 2);
    EXPECT_FALSE(store.save());
    EXPECT_EQ(readFile(file), before);
}

TEST(StoreImport, InspectChecksAppDataAndReadsTheDate) {
    struct Case {
        const char* doc;
        bool ok;
        const char* date;
        std::size_t count;
    };
    const Case cases[] = {
        {"{\"app\":\"Kvantiro\",\"data\":{\"fs_a\":\"1\",\"fs_b\":2,\"c\":\"3\"},"
         "\"saved\":\"2025-03-05T13:07:42.000Z\"}",
         true, "5.3.2025", 2},
        {"{\"app\":\"Ampelora\",\"data\":{},\"saved\":\"2026-10-11T09:30:00.000Z\"}", true,
         "11.10.2026", 0},
        {"{\"app\":\"Kvantiro\",\"data\":{}}", true, "", 0},
        {"{\"app\":\"Kvantiro\",\"data\":{},\"saved\":7}", true, "", 0},
        {"{\"app\":\"Kvantiro\",\"data\":{},\"saved\":\"2026-10\"}", true, "2026-10", 0},
        {"{\"app\":\"Kvantiro\",\"data\":{},\"saved\":\"abcd-ef-ghTxx\"}", true, "gh.ef.abcd", 0},
        {"{\"app\":\"Kvantiro\",\"data\":{},\"saved\":\"2026-1x-+5\"}", true, "+5.1x.2026", 0},
        {"{\"app\":\"Kvantiro\",\"data\":{},\"saved\":\"2026-10-05\"}", true, "5.10.2026", 0},
        {"\xEF\xBB\xBF{\"app\":\"Kvantiro\",\"data\":{\"fs_a\":\"1\"}}", true, "", 1},
        {"{\"app\":\"kvantiro\",\"data\":{}}", false, "", 0},
        {"{\"app\":\"Kvantiro \",\"data\":{}}", false, "", 0},
        {"{\"app\":1,\"data\":{}}", false, "", 0},
        {"{\"data\":{}}", false, "", 0},
        {"{\"app\":\"Kvantiro\"}", false, "", 0},
        {"{\"app\":\"Kvantiro\",\"data\":\"x\"}", false, "", 0},
        {"{\"app\":\"Kvantiro\",\"data\":[]}", false, "", 0},
        {"[]", false, "", 0},
        {"{\"app\":\"Kvantiro\",\"data\":{}", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        std::string date = "unset";
        std::size_t count = 99;
        EXPECT_EQ(KeyValueStore::inspectImport(c.doc, &date, &count), c.ok);
        if (c.ok) {
            EXPECT_EQ(date, c.date);
            EXPECT_EQ(count, c.count);
        }
        EXPECT_EQ(KeyValueStore::inspectImport(c.doc, nullptr, nullptr), c.ok);
    }
}

TEST_F(StoreFile, ImportReplacesEverythingAndSaves) {
    KeyValueStore store;
    store.path = file;
    store.set("old", 1);
    std::string date;
    ASSERT_TRUE(store.importDocument("{\"app\":\"Ampelora\",\"data\":{\"fs_a\":\"true\","
                                     "\"fs_b\":\"[1,2]\",\"fs_n\":3,\"x\":\"1\"},"
                                     "\"saved\":\"2026-10-11T09:30:00.000Z\"}",
                                     date));
    EXPECT_EQ(date, "11.10.2026");
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"a", "b", "n"}));
    EXPECT_EQ(fl::parseJsonOrThrow(readFile(file)).member("data").dump(),
              "{\"fs_a\":\"true\",\"fs_b\":\"[1,2]\",\"fs_n\":\"3\",\"x\":\"1\"}");
    EXPECT_EQ(fl::parseJsonOrThrow(readFile(file)).member("app").str(), "Kvantiro");

    // An export reads back as an import of the same entries.
    KeyValueStore other;
    ASSERT_TRUE(other.importDocument(store.exportDocument(), date) == false); // no path: not saved
    EXPECT_EQ(other.count(), 0u);
    other.path = (dir / "other.json").string();
    ASSERT_TRUE(other.importDocument(store.exportDocument(), date));
    EXPECT_EQ(other.keys(), store.keys());
}

TEST_F(StoreFile, RefusedOrUnsavedImportChangesNothing) {
    KeyValueStore store;
    store.path = file;
    store.set("keep", "ja");
    const std::string before = readFile(file);
    std::string date;
    const char* refused[] = {"{\"app\":\"Andet\",\"data\":{\"fs_a\":\"1\"}}",
                             "{\"app\":\"Kvantiro\"}", "{\"app\":\"Kvantiro\",\"data\":3}",
                             "not json"};
    for (const char* doc : refused) {
        SCOPED_TRACE(doc);
        EXPECT_FALSE(store.importDocument(doc, date));
        EXPECT_EQ(store.keys(), std::vector<std::string>{"keep"});
        EXPECT_EQ(readFile(file), before);
    }

    fs::create_directory(file + ".tmp"); // the save after the import fails
    EXPECT_FALSE(store.importDocument("{\"app\":\"Kvantiro\",\"data\":{\"fs_a\":\"1\"}}", date));
    EXPECT_EQ(store.keys(), std::vector<std::string>{"keep"});
    EXPECT_EQ(readFile(file), before);
}

// After a successful import the document belongs to the next run: sets and saves of this one
// change memory only, until the file is loaded again.
TEST_F(StoreFile, StopSavingKeepsTheFileAsItIs) {
    KeyValueStore store;
    store.path = file;
    std::string date;
    ASSERT_TRUE(store.importDocument("{\"app\":\"Kvantiro\",\"data\":{\"fs_a\":\"1\"}}", date));
    store.stopSaving();
    const std::string imported = readFile(file);
    store.set("late", 2);
    EXPECT_FALSE(store.save());
    EXPECT_EQ(readFile(file), imported);
    EXPECT_EQ(store.get("late", 0).dump(), "2");
    ASSERT_TRUE(store.load());
    store.set("b", 3);
    EXPECT_NE(readFile(file), imported);
}

TEST(StoreInstance, OneSharedStore) {
    KeyValueStore& store = KeyValueStore::instance();
    EXPECT_EQ(&store, &KeyValueStore::instance());
    EXPECT_TRUE(store.path.empty()); // tests never give it a file
    fl::storeSet("store_test_key", JsonValue("v"));
    EXPECT_EQ(fl::storeGet("store_test_key", 0).str(), "v");
    EXPECT_EQ(fl::storeGet("store_test_absent", 0).dump(), "0");
    store.remove("store_test_key");
}

// The synchronisation thread reads and writes while the GUI thread saves.
TEST_F(StoreFile, ConcurrentGetAndSetWhileSaving) {
    KeyValueStore store;
    store.path = file;
    constexpr int rounds = 150;
    std::atomic<bool> bad{false};
    std::thread sync([&] {
        for (int i = 0; i < rounds; ++i) {
            store.set("sync", i);
            const int got = store.get("sync", -1).intOr(-2);
            if (got != i)
                bad = true;
            store.get("gui", 0);
            store.keys();
        }
    });
    for (int i = 0; i < rounds; ++i) {
        store.set("gui", i);
        store.save();
        store.exportDocument();
        store.count();
        if (i % 50 == 0)
            store.remove("gone");
    }
    sync.join();
    EXPECT_FALSE(bad);
    KeyValueStore again;
    again.path = file;
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.get("sync", 0).intOr(0), rounds - 1);
    EXPECT_EQ(again.get("gui", 0).intOr(0), rounds - 1);
}

// A process killed at any moment of a save leaves the old or the new document, never a mix.
TEST_F(StoreFile, KilledWhileSavingLeavesOldOrNewDocument) {
    const std::string a(300000, 'a');
    const std::string b(300000, 'b');
    {
        KeyValueStore store;
        store.path = file;
        store.set("big", a);
    }
    std::mt19937 gen(std::random_device{}());
    std::uniform_int_distribution<int> savesFirst(1, 3);
    std::uniform_int_distribution<int> anyTimeUs(0, 20000);
    std::uniform_int_distribution<int> whileWritingUs(0, 1500);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(done[0]);
            KeyValueStore store;
            store.path = file;
            for (int i = 0;; ++i) {
                store.set("big", i % 2 ? a : b);
                const char saved = 1;
                if (write(done[1], &saved, 1) != 1)
                    _exit(1);
            }
        }
        close(done[1]);
        // Kill only once the child is in its loop, so the kill lands inside a later save.
        bool looping = true;
        for (int n = savesFirst(gen); n > 0 && looping; --n) {
            char saved = 0;
            looping = read(done[0], &saved, 1) == 1;
        }
        // Every other round waits for the temporary file, so many kills land while it is written.
        // The wait ends as well when the child finishes another save without it being seen.
        if (round % 2 == 0) {
            pollfd next{done[0], POLLIN, 0};
            while (looping && !fs::exists(file + ".tmp") && poll(&next, 1, 0) == 0) {
            }
        }
        usleep(static_cast<useconds_t>(round % 2 == 0 ? whileWritingUs(gen) : anyTimeUs(gen)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(done[0]);
        ASSERT_TRUE(looping);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(WTERMSIG(status), SIGKILL);

        KeyValueStore check;
        check.path = file;
        ASSERT_TRUE(check.load()) << check.lastLoadReport().movedTo;
        EXPECT_EQ(check.count(), 1u);
        const std::string got = check.get("big", "").str();
        EXPECT_TRUE(got == a || got == b) << got.size();
    }
}

} // namespace

TEST_F(StoreFile, UpdateFromTwoThreadsLosesNoCount) {
    KeyValueStore store;
    store.path = file;
    constexpr int rounds = 100;
    auto bump = [&] {
        for (int i = 0; i < rounds; ++i)
            store.update("usage", JsonValue::makeObject(), [](JsonValue& usage) {
                JsonValue& n = usage["Ohms lov"];
                n = JsonValue(n.numberOr(0) + 1);
                return true;
            });
    };
    std::thread other(bump);
    bump();
    other.join();
    EXPECT_EQ(store.get("usage", JsonValue()).member("Ohms lov").intOr(0), 2 * rounds);
    KeyValueStore again;
    again.path = file;
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.get("usage", JsonValue()).member("Ohms lov").intOr(0), 2 * rounds);
}

TEST_F(StoreFile, UpdateStartsFromTheDefaultAndMayLeaveTheValue) {
    KeyValueStore store;
    store.path = file;
    store.set("word", "x");
    EXPECT_FALSE(store.update("absent", JsonValue(7), [](JsonValue& v) {
        EXPECT_EQ(v.intOr(0), 7);
        return false;
    }));
    EXPECT_EQ(store.count(), 1u);
    EXPECT_TRUE(store.update("word", JsonValue(1), [](JsonValue& v) {
        EXPECT_EQ(v.str(), "x");
        v = JsonValue(2);
        return true;
    }));
    EXPECT_EQ(store.get("word", JsonValue()).intOr(0), 2);
}

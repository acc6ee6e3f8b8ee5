#include <fstream>
#include <sstream>

#include "learn/stored_parts.h"
#include "store_fixture.h"

namespace {

class StoredParts : public ProgressStoreTest {
protected:
    void SetUp() override {
        ProgressStoreTest::SetUp();
        for (const std::string& key : store().keys())
            store().remove(key);
    }
    // The text under name exactly as data.json holds it, also when it is no JSON.
    static std::string inFile(const std::string& name) {
        std::ifstream in(store().path);
        std::stringstream buf;
        buf << in.rdbuf();
        return fl::parseJsonOrThrow(buf.str())
            .member("data")
            .member("fs_" + name)
            .stringOr("<absent>");
    }
};

// Every part the program cannot read goes aside once, under a dated name, exactly as it stood
// and in the file at once, so that nothing saves over it; readable parts, and parts already set
// aside, stay where they are.
TEST_F(StoredParts, UnreadablePartsGoAsideOnceUnderTheirName) {
    struct Case {
        const char* key;
        const char* text;
        const char* what; // "" when the part is readable and stays
    };
    const char* const cards = "formelkortene (hvor langt du er med hvert kort)";
    const Case cases[] = {
        {"fc", R"({"ohm":{"b":2,)", cards},
        {"fc", R"({"ohm":{"b":"x"}})", cards},
        {"fc", R"({"ohm":{"b":2,"due":5}})", ""},
        {"ov_stats", "[1,2]", "statistikken fra dine øvelser"},
        {"ov_stats", R"({"t":{"a":{"n":1,"r":1}}})", ""},
        {"exam_hist", R"({"d":"1.1.2025","s":3})", "listen over dine eksamener"},
        {"exam_hist", "[]", ""},
        {"kreds_saved", R"("tekst")", "de gemte kredsløb"},
        {"kreds_saved", "{}", ""},
        {"kreds", R"({"root":7})", "dit tegnede kredsløb (jævnstrøm)"},
        {"kreds_ac", "[", "dit tegnede kredsløb (vekselstrøm)"},
        {"tekst", "7", "tekststørrelsen"},
        {"tekst", "stor", "tekststørrelsen"},
        {"tekst", "130", ""},
        {"tekst", "1.15", ""},
        {"minform", "[1,", R"(værdien "minform")"},
        {"komma", "false", ""},
        {"fc_bad-20250101-120000", "{broken", ""},
        {"fc_bad", "{broken", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        putText(c.key, c.text);
        const std::vector<fl::SetAsidePart> moved = fl::setAsideUnreadableParts();
        if (!*c.what) {
            EXPECT_TRUE(moved.empty());
            EXPECT_EQ(inFile(c.key), c.text);
            store().remove(c.key);
            continue;
        }
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].what, c.what);
        EXPECT_EQ(moved[0].name.rfind(std::string(c.key) + "_bad-", 0), 0u) << moved[0].name;
        EXPECT_EQ(inFile(c.key), "<absent>");
        EXPECT_EQ(inFile(moved[0].name), c.text);
        // Found once: the next start has nothing to tell.
        EXPECT_TRUE(fl::setAsideUnreadableParts().empty());
        store().remove(moved[0].name);
    }
}

} // namespace

/*
 * Pins down the JSON reader, writer and value type by tables of input and expected output. Texts
 * go through parseJson or parseJsonOrThrow into a JsonValue, and dump turns the value back into
 * text, so many tests check the reader and the writer against each other. The expected strings are
 * exact, down to the wording and byte offset of an error, so a change of message, number layout or
 * key order fails here. The tests share two small helpers and no state, and can run in any order.
 * The last one runs a directory of conformance files and is skipped when that directory is absent.
 */
#include "core/json.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using fl::JsonValue;

// Gives the reader's message for a refused text. A text that parses gives "(accepted)", which
// equals no expected message, so a comparison fails with a readable difference. An exception of a
// type other than runtime_error passes through and fails the test.
std::string jsonErrorOf(const std::string& text) {
    try {
        fl::parseJsonOrThrow(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(accepted)";
}

// Wraps inner in depth arrays: nested(2) is "[[1]]". The number inside adds no bracket, so depth
// is exactly the count of open arrays.
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonReader, ErrorsWithMessageAndPosition) {
    struct Case {
        std::string in;
        const char* want;
    };
    // Offsets are bytes from 0, and blanks are skipped before an error is placed: in {"a" 1} the
    // colon is missed at 5, where the 1 stands, not at the blank at 4. A bad escape is reported
    // just after the offending letter. The depth limit is 256 containers of either kind: 257
    // arrays fail at the last "[", offset 256, while an object before the arrays uses up one level
    // and five bytes of text, so there the 256th array fails at 5 + 255 = 260.
    const Case cases[] = {
        {"[1,]", "json: unexpected character at 3"},
        {"{\"a\":1,}", "json: expected string at 7"},
        {"", "json: unexpected end at 0"},
        {"  \n\t", "json: unexpected end at 4"},
        {"[", "json: unexpected end at 1"},
        {"[1 2]", "json: expected , or ] at 3"},
        {"[1", "json: expected , or ] at 2"},
        {"{\"a\" 1}", "json: expected : at 5"},
        {"{\"a\"", "json: expected : at 4"},
        {"{\"a\":1", "json: expected , or } at 6"},
        {"{\"a\":1 \"b\":2}", "json: expected , or } at 7"},
        {"{a:1}", "json: expected string at 1"},
        {"\"abc", "json: unterminated string at 4"},
        {"\"\\x\"", "json: bad escape at 3"},
        {"\"\\", "json: bad escape at 2"},
        {"\"\\u12\"", "json: bad \\u at 3"},
        {"\"\\u", "json: bad \\u at 3"},
        {"nul", "json: unexpected character at 0"},
        {"True", "json: unexpected character at 0"},
        {"+1", "json: unexpected character at 0"},
        {".5", "json: unexpected character at 0"},
        {"truex", "json: trailing characters at 4"},
        {"1 2", "json: trailing characters at 2"},
        {"{} x", "json: trailing characters at 3"},
        {"\xEF\xBB\xBF{}", "json: unexpected character at 0"},
        {"[" + nested(256) + "]", "json: nesting too deep at 256"},
        {std::string(100000, '['), "json: nesting too deep at 256"},
        {std::string(100000, '{'), "json: expected string at 1"},
        {"{\"a\":" + nested(256) + "}", "json: nesting too deep at 260"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.substr(0, 40));
        EXPECT_EQ(jsonErrorOf(c.in), c.want);
        // A refused text must leave the caller's value alone, so it starts as a string that would
        // show any overwrite.
        JsonValue out("untouched");
        EXPECT_FALSE(fl::parseJson(c.in, out));
        EXPECT_EQ(out.str(), "untouched");
    }
}

// A bound on values stops the reader at the one too many: it reads no further into the text
// and builds no more, however long the text is.
TEST(JsonReader, AValueBoundStopsTheReaderThere) {
    // Builds a valid array of a million zeros; the last comma is overwritten by the closing
    // bracket. Refusal can therefore come from the bound alone, not from a syntax error.
    std::string numbers = "[";
    for (int i = 0; i < 1000000; ++i)
        numbers += "0,";
    numbers.back() = ']';
    struct Case {
        std::string in;
        std::size_t maxValues;
        bool read;
        std::size_t stopsBefore; // byte the reader never reaches when refused
    };
    // Containers count as values and keys do not: {"a":{"b":[1,2]}} holds two objects, one array
    // and two numbers, five in all. With a bound of 4 the reader must give up at the 2, offset 13.
    // In the long array the array itself takes one of the 1000, so 999 zeros fit and the next
    // stands at offset 1999, just under the 2002 allowed.
    const Case cases[] = {
        {numbers, 1000, false, 2002},
        {"{\"a\":{\"b\":[1,2]}}", 5, true, 0},
        {"{\"a\":{\"b\":[1,2]}}", 4, false, 16},
        {"[]", 1, true, 0},
        {"[[]]", 1, false, 2},
        {"\"x\"", 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.substr(0, 40) + " within " + std::to_string(c.maxValues));
        JsonValue out("untouched");
        EXPECT_EQ(fl::parseJsonWithin(c.in, c.maxValues, out), c.read);
        // None of the accepted texts is a string, so a String kind here means the starting value
        // is still in place.
        EXPECT_EQ(out.kind == JsonValue::String, !c.read);
        if (c.read)
            continue;
        // parseJsonWithin does not tell where it stopped, so the refused text is run again on a
        // bare parser. The bound has to be set before parseValue, and pos is read after the throw.
        fl::JsonParser parser(c.in);
        parser.valuesLeft = c.maxValues;
        EXPECT_THROW(parser.parseValue(), std::runtime_error);
        EXPECT_LT(parser.pos, c.stopsBefore);
    }
}

TEST(JsonReader, AcceptedTextsAndTheirValues) {
    struct Case {
        std::string in;
        std::string compact; // the value written back compact
    };
    // Number scanning is lenient: a missing digit is no error, so "-" reads as 0 and "1e" as 1.
    // Overflow such as 1e400 is accepted too but comes out as null, and underflow becomes 0. Of
    // two equal keys the later one wins. The last row is the deepest nesting allowed, the
    // counterpart of the 257 refused above.
    const Case cases[] = {
        {"null", "null"},
        {" true ", "true"},
        {"false", "false"},
        {"\"x\"", "\"x\""},
        {"0", "0"},
        {"-0", "-0"},
        {"007", "7"},
        {"-", "0"},
        {"1.", "1"},
        {"1e", "1"},
        {"1E+2", "100"},
        {"-.5", "-0.5"},
        {"2.5e-7", "2.5e-07"},
        {"1e400", "null"},
        {"-1e400", "null"},
        {"1e-400", "0"},
        {"{\"a\":1,\"a\":2}", "{\"a\":2}"},
        {"{\"b\":1,\"a\":[true,null]}", "{\"a\":[true,null],\"b\":1}"},
        {" [ ] ", "[]"},
        {"{ }", "{}"},
        {"\t{\r\n\"k\" :\n[ 1 , 2 ] }\n", "{\"k\":[1,2]}"},
        {"\"a\\/b\\\\c\\\"d\\b\\f\\n\\r\\t\"", "\"a/b\\\\c\\\"d\\u0008\\u000c\\n\\r\\t\""},
        {"\"tab\there\"", "\"tab\\there\""},
        {nested(256), nested(256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.substr(0, 40));
        JsonValue v;
        // Stops the test on a refusal, since dumping a value that was never filled would only add
        // a misleading second failure.
        ASSERT_TRUE(fl::parseJson(c.in, v)) << jsonErrorOf(c.in);
        EXPECT_EQ(v.dump(), c.compact);
    }
}

TEST(JsonReader, UnicodeEscapes) {
    struct Case {
        const char* in;
        // A std::string rather than a char pointer, because two expected results are a single zero
        // byte, which would end a C string at once.
        std::string bytes;
    };
    // A surrogate pair joins into one code point: d83d and de00 give 10000 + 3d·400 + 200 = 1f600
    // in hex, four bytes of UTF-8. A half without its partner is kept as its own three bytes, and
    // what follows it is read normally. Hex digits count up to the first other byte, so "0fzz"
    // gives 0f and all four bytes are consumed. One expected text is split in two literals because
    // a following A would be taken into the hex escape.
    const Case cases[] = {
        {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
        {"\"\\uD83D\\uDE00\"", "\xF0\x9F\x98\x80"},
        {"\"\\u00e9\"", "\xC3\xA9"},
        {"\"\\u0041\"", "A"},
        {"\"\\u20ac\"", "\xE2\x82\xAC"},
        {"\"\\ud83d\"", "\xED\xA0\xBD"},
        {"\"\\ude00\"", "\xED\xB8\x80"},
        {"\"\\ud83dx\"", "\xED\xA0\xBDx"},
        {"\"\\ud83d\\u0041\"", "\xED\xA0\xBD"
                               "A"},
        {"\"\\u00zz\"", std::string(1, '\0')},
        {"\"\\u0000\"", std::string(1, '\0')},
        {"\"\\u0fzz\"", "\x0F"},
        {"\"\xC3\xA6\xC3\xB8\xC3\xA5\"", "\xC3\xA6\xC3\xB8\xC3\xA5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        JsonValue v;
        ASSERT_TRUE(fl::parseJson(c.in, v)) << jsonErrorOf(c.in);
        EXPECT_EQ(v.kind, JsonValue::String);
        EXPECT_EQ(v.stringValue, c.bytes);
    }
}

TEST(JsonWriter, Numbers) {
    struct Case {
        double in;
        const char* want;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Whole numbers are written plain up to 999999999999999 and switch to an exponent at 1e15, on
    // the negative side as well. The sign of -0 is kept. JSON has no form for NaN or the
    // infinities, so they become null and do not read back as numbers.
    const Case cases[] = {
        {3, "3"},
        {-0.0, "-0"},
        {230, "230"},
        {-17, "-17"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {1e15, "1e+15"},
        {-1e15, "-1e+15"},
        {999999999999999, "999999999999999"},
        {1.2345678901234568e17, "1.2345678901234568e+17"},
        {2.5e-7, "2.5e-07"},
        {0.5, "0.5"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {NAN, "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(JsonValue(c.in).dump(), c.want);
        EXPECT_EQ(JsonValue(c.in).dump(2), c.want);
    }
}

TEST(JsonWriter, NumbersReadBackExactly) {
    // Chosen to need many digits: 1e15 + 0.5 takes 17 of them. The literal 9007199254740993 is
    // 2^53 + 1, which no double holds, so the sample is really its neighbour ending in 992.
    const double samples[] = {0.1,
                              1.0 / 3,
                              2.0 / 3,
                              1e-9,
                              123456.789,
                              6.02214076e23,
                              -1e-300,
                              1e15 + 0.5,
                              9007199254740993.0,
                              3.141592653589793};
    for (double d : samples) {
        const std::string text = JsonValue(d).dump();
        SCOPED_TRACE(text);
        // Compares for exact equality on purpose; a tolerance would hide a writer that drops the
        // last digit.
        EXPECT_EQ(fl::parseJsonOrThrow(text).numberValue, d);
    }
}

TEST(JsonWriter, Strings) {
    struct Case {
        std::string in;
        std::string want;
    };
    const Case cases[] = {
        {std::string("\"\\\t\x01", 4), "\"\\\"\\\\\\t\\u0001\""},
        {"\xC3\xA9", "\"\xC3\xA9\""},
        {"a/b", "\"a/b\""},
        {"\b\f\n\r", "\"\\u0008\\u000c\\n\\r\""},
        {std::string(1, '\0'), "\"\\u0000\""},
        {"\x1F\x7F", "\"\\u001f\x7F\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // The leading "x" shows that jsonQuote appends to what the caller already has.
        std::string out = "x";
        fl::jsonQuote(out, c.in);
        EXPECT_EQ(out, "x" + c.want);
        EXPECT_EQ(JsonValue(c.in).dump(), c.want);
        EXPECT_EQ(fl::parseJsonOrThrow(c.want).stringValue, c.in);
    }
}

TEST(JsonWriter, LayoutCompactAndIndented) {
    JsonValue v;
    // Subscripting a Null value makes it an object, and asArray does the same for arrays. "b" goes
    // in before "a" so that the expected text also proves the keys are sorted.
    v["b"] = JsonValue::makeObject();
    v["a"].asArray().push_back(1);
    v["a"].asArray().push_back(2);

    struct Case {
        JsonValue value;
        int indent;
        const char* want;
    };
    JsonValue mixed = JsonValue::makeArray();
    mixed.asArray().push_back(JsonValue::makeArray());
    mixed.asArray().push_back("s");
    mixed.asArray().push_back(JsonValue());
    // Indent 0 puts everything on one line without blanks; any other value is the number of spaces
    // per level. Empty containers stay closed on one line at every indent tried here.
    const Case cases[] = {
        {v, 0, "{\"a\":[1,2],\"b\":{}}"},
        {v, 2, "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {}\n}"},
        {v, 1, "{\n \"a\": [\n  1,\n  2\n ],\n \"b\": {}\n}"},
        {mixed, 0, "[[],\"s\",null]"},
        {mixed, 3, "[\n   [],\n   \"s\",\n   null\n]"},
        {JsonValue::makeObject(), 4, "{}"},
        {JsonValue::makeArray(), 4, "[]"},
        {JsonValue(true), 2, "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.value.dump(c.indent), c.want);
        std::string out = "prefix";
        c.value.write(out, c.indent, 0);
        EXPECT_EQ(out, std::string("prefix") + c.want);
    }
}

// The order is that of unsigned bytes: B (42 hex), a (61), b (62), then C3. A comparison on signed
// chars would put the last key first.
TEST(JsonWriter, KeysInByteOrder) {
    JsonValue v;
    v["b"] = 1;
    v["a"] = 2;
    v["\xC3\xA6"] = 3; // æ sorts after every ASCII key
    v["B"] = 4;
    EXPECT_EQ(v.dump(), "{\"B\":4,\"a\":2,\"b\":1,\"\xC3\xA6\":3}");
}

TEST(JsonWriter, DumpParseDumpIsStable) {
    const char* texts[] = {
        "{\"z\":[1,2.5,-0,1e+15,\"\\u0001\xC3\xA9\"],\"a\":{\"x\":null,\"y\":[{}, []]},"
        "\"m\":\"\\ud83d\\ude00\\ud83d\",\"n\":1e-400,\"big\":1e300}",
        "[0.1,0.2,0.30000000000000004,123456789012345678,true,false]",
        "\"line\\nfeed\\ttab\"",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The first dump is not compared with the source, since reading and writing already
        // normalise it: keys get sorted and 1e-400 becomes 0. Stability is asked from the first
        // dump onwards.
        const JsonValue first = fl::parseJsonOrThrow(text);
        for (int indent : {0, 1, 2}) {
            const std::string once = first.dump(indent);
            const JsonValue again = fl::parseJsonOrThrow(once);
            EXPECT_EQ(again.dump(indent), once);
            EXPECT_EQ(again.dump(), first.dump());
        }
    }
}

TEST(JsonValueAccess, ConstructionAndAccessors) {
    EXPECT_EQ(JsonValue().kind, JsonValue::Null);
    EXPECT_EQ(JsonValue(true).kind, JsonValue::Bool);
    EXPECT_EQ(JsonValue(7).numberValue, 7.0);
    EXPECT_EQ(JsonValue(2.5).kind, JsonValue::Number);
    EXPECT_EQ(JsonValue("p5").kind, JsonValue::String);
    EXPECT_EQ(JsonValue(std::string("x")).stringValue, "x");
    EXPECT_TRUE(std::isnan(JsonValue(NAN).numberValue));

    // intOr cuts towards zero and gives the fallback for another kind, NaN, an infinity or a value
    // outside int. Such a conversion is undefined in C++, so the range has to be tested before the
    // cast. 2147483647.9 still counts as inside because its whole part fits.
    EXPECT_EQ(JsonValue(2.9).intOr(-1), 2);
    EXPECT_EQ(JsonValue(-2.9).intOr(-1), -2);
    EXPECT_EQ(JsonValue("3").intOr(-1), -1);
    EXPECT_EQ(JsonValue(NAN).intOr(-1), -1);
    EXPECT_EQ(JsonValue(std::numeric_limits<double>::infinity()).intOr(-1), -1);
    EXPECT_EQ(JsonValue(1e10).intOr(-1), -1);
    EXPECT_EQ(JsonValue(-1e10).intOr(-1), -1);
    EXPECT_EQ(JsonValue(2147483647.0).intOr(-1), 2147483647);
    EXPECT_EQ(JsonValue(-2147483648.0).intOr(-1), -2147483647 - 1);
    EXPECT_EQ(JsonValue(2147483647.9).intOr(-1), 2147483647);

    // No conversion between kinds: the number 0 is not false and the string "1.5" is not 1.5, so
    // both give the fallback.
    EXPECT_TRUE(JsonValue(true).boolOr(false));
    EXPECT_TRUE(JsonValue(0).boolOr(true));
    EXPECT_EQ(JsonValue(1.5).numberOr(9), 1.5);
    EXPECT_EQ(JsonValue("1.5").numberOr(9), 9);
    EXPECT_EQ(JsonValue("a").stringOr("d"), "a");
    EXPECT_EQ(JsonValue(1).stringOr("d"), "d");
    EXPECT_EQ(JsonValue("a").str(), "a");
    EXPECT_EQ(JsonValue(1).str(), "");
}

TEST(JsonValueAccess, MemberAndCoercions) {
    const JsonValue s("text");
    EXPECT_EQ(s.member("a").kind, JsonValue::Null);
    // Compares addresses, not contents: a non-object and a missing key both answer with the same
    // Null. That also keeps the reference valid although the object on the right is a temporary.
    EXPECT_EQ(&s.member("a"), &JsonValue::makeObject().member("b")); // one shared Null

    JsonValue n(4.5);
    // The non-const subscript writes: it turns the number into an object and inserts a Null under
    // the key, even though the result is dropped here.
    n["k"];
    EXPECT_EQ(n.kind, JsonValue::Object);
    EXPECT_EQ(n.dump(), "{\"k\":null}");
    EXPECT_EQ(n.numberValue, 4.5); // other fields stay as they were

    JsonValue o = JsonValue::makeObject();
    o["x"] = 1;
    EXPECT_EQ(o.member("x").numberValue, 1);
    EXPECT_EQ(o.member("y").kind, JsonValue::Null);
    EXPECT_EQ(o.objectValue.size(), 1u); // member never inserts

    JsonValue a("s");
    a.asArray().push_back(1);
    EXPECT_EQ(a.dump(), "[1]");
    a.asArray().push_back(2); // already an array: kept
    EXPECT_EQ(a.dump(), "[1,2]");
    // Changing kind leaves the old array in its field; dump goes by kind alone. Code that reads
    // arrayValue without checking kind would still see the two old elements.
    a.asObject();
    EXPECT_EQ(a.dump(), "{}");
    EXPECT_EQ(a.arrayValue.size(), 2u);
}

TEST(JsonValueAccess, CopyIsDeepAndMoveEmptiesTheSource) {
    JsonValue a = fl::parseJsonOrThrow("{\"l\":[1,{\"x\":\"y\"}]}");
    JsonValue b = a;
    b["l"].asArray()[1]["x"] = "changed";
    EXPECT_EQ(a.dump(), "{\"l\":[1,{\"x\":\"y\"}]}");

    JsonValue s("text");
    // The standard leaves a moved-from string unspecified; this type promises more, namely that
    // the source keeps its kind and ends up empty.
    JsonValue t = std::move(s);
    EXPECT_EQ(t.stringValue, "text");
    EXPECT_EQ(s.kind, JsonValue::String); // NOLINT: the moved-from state is defined here
    EXPECT_TRUE(s.stringValue.empty());

    JsonValue m;
    m = std::move(a);
    EXPECT_TRUE(a.objectValue.empty());
    EXPECT_EQ(m.member("l").arrayValue.size(), 2u);
}

// Every file of a public conformance suite gets an answer; valid texts are all accepted, and
// of the invalid ones exactly those that the reader's fixed leniencies let through.
TEST(JsonConformance, EveryFileAnsweredEveryValidFileAccepted) {
    const std::filesystem::path dir = std::filesystem::path(AMPELORA_TESTDATA) / "json-conformance";
    // Without this check a missing directory would make the iterator below throw instead of
    // skipping the test.
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "the shared conformance files are not next to this checkout: " << dir;

    // Numbers scanned without requiring digits, leading zeros, "\u" read up to the first
    // non-hex byte, control bytes kept inside strings.
    const std::vector<std::string> lenient = {
        "n_array_just_minus.json",
        "n_number_-01.json",
        "n_number_-2..json",
        "n_number_0.3e+.json",
        "n_number_0.3e.json",
        "n_number_0.e1.json",
        "n_number_0_capital_E+.json",
        "n_number_0_capital_E.json",
        "n_number_0e+.json",
        "n_number_0e.json",
        "n_number_1.0e+.json",
        "n_number_1.0e-.json",
        "n_number_1.0e.json",
        "n_number_2.e+3.json",
        "n_number_2.e-3.json",
        "n_number_2.e3.json",
        "n_number_9.e+.json",
        "n_number_neg_int_starting_with_zero.json",
        "n_number_neg_real_without_int_part.json",
        "n_number_real_without_fractional_part.json",
        "n_number_with_leading_zero.json",
        "n_string_invalid_unicode_escape.json",
        "n_string_unescaped_ctrl_char.json",
        "n_string_unescaped_newline.json",
        "n_string_unescaped_tab.json",
    };

    int files = 0;
    std::vector<std::string> acceptedInvalid;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json")
            continue;
        // Binary mode, so that no line-end translation changes the bytes under test.
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        ++files;
        JsonValue v;
        const bool ok = fl::parseJson(text, v);
        // Files with neither the y_ nor the n_ prefix are only required to return from parseJson;
        // either answer is fine.
        if (name.starts_with("y_")) {
            EXPECT_TRUE(ok) << name << ": " << jsonErrorOf(text);
            if (ok) { // what is written reads back to the same text
                EXPECT_EQ(fl::parseJsonOrThrow(v.dump()).dump(), v.dump()) << name;
            }
        }
        if (name.starts_with("n_") && ok)
            acceptedInvalid.push_back(name);
    }
    // Guards against an empty or partly copied directory, where the checks in the loop would pass
    // without testing much.
    EXPECT_GT(files, 300);
    // Directory order is unspecified, so the names are sorted to match the list above, which must
    // itself stay in byte order. Equality works both ways: a new leniency fails the test, and so
    // does one that has disappeared.
    std::sort(acceptedInvalid.begin(), acceptedInvalid.end());
    EXPECT_EQ(acceptedInvalid, lenient);
}

} // namespace

/*
 * Reads JSON text into a tree of values and writes such a tree back as text. Reading starts in
 * parseWhole and recurses through parseValue and the object and array bodies, which share one
 * position, a nesting depth and a budget of values; errors travel as exceptions until parseJson or
 * parseJsonWithin turns them into false. Writing recurses through write, with all levels appending
 * to one string. The accessors check the kind before they touch a stored value and fall back to a
 * default when it does not match.
 */
#include "core/json.h"
#include "core/ascii.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>

namespace fl {

namespace {

// One lasting null lets member return a reference even when there is nothing to refer to.
const JsonValue& sharedNull() {
    static const JsonValue null;
    return null;
}

const std::string& sharedEmpty() {
    static const std::string empty;
    return empty;
}

void breakTo(std::string& out, int indent, int level) {
    // Indent 0 means compact output on one line. With indent 2, level 3 starts a new line with six
    // spaces.
    if (indent == 0)
        return;
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(level), ' ');
}

// Number text as strtod reads it, but never with the process locale's decimal separator.
double readJsonNumber(const char* digits) {
    // Created on the first call and kept from then on, since making a locale for each number would
    // be wasteful.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(digits, nullptr, cLocale);
}

void writeNumber(std::string& out, double v) {
    // JSON has no notation for infinity or NaN, so such a number comes back as null when the text
    // is read again.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    // Whole numbers get plain digits: 1000000 is written as such, where the general format below
    // would give "1e+06". Under the limit a double holds integers exactly.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::fixed, 0);
        out.append(buf, r.ptr);
        return;
    }
    // The shortest "%.*g" text that reads back to exactly the same double.
    for (int precision = 1; precision <= 17; ++precision) {
        // to_chars writes no terminating zero, so one byte is held back for the one strtod needs.
        // 0.1 is done at precision 1, while the sum 0.1 + 0.2 needs all 17 digits.
        auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::general, precision);
        *r.ptr = '\0';
        if (readJsonNumber(buf) == v || precision == 17) {
            out.append(buf, r.ptr);
            return;
        }
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Four bytes read as hexadecimal up to the first byte that is not a hex digit.
unsigned hex4(const std::string& text, std::size_t at) {
    // The caller must have checked that four bytes remain. "00e9" gives 0xe9.
    unsigned code = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        int d = hexValue(text[i]);
        if (d < 0)
            break;
        code = code * 16 + static_cast<unsigned>(d);
    }
    return code;
}

void appendUtf8(std::string& out, unsigned code) {
    auto byte = [&](unsigned b) { out += static_cast<char>(b); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        // Shift binds tighter than "|": 0xE9 gives 0xC0 | 3 = 0xC3 here, then 0x80 | 0x29 = 0xA9.
        byte(0xC0 | code >> 6);
        byte(0x80 | (code & 0x3F));
    } else if (code <= 0xFFFF) {
        byte(0xE0 | code >> 12);
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | code >> 18);
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

} // namespace

JsonValue JsonValue::makeObject() {
    JsonValue v;
    v.kind = Object;
    return v;
}

JsonValue JsonValue::makeArray() {
    JsonValue v;
    v.kind = Array;
    return v;
}

// Writing access: a value of another kind becomes an empty object, and a missing key is inserted
// as null. Use member to look without changing anything.
JsonValue& JsonValue::operator[](const std::string& key) {
    return asObject()[key];
}

const JsonValue& JsonValue::member(const std::string& key) const {
    // A value that is no object answers null as well, so lookups can be chained through absent
    // levels without a test at each.
    if (kind != Object)
        return sharedNull();
    auto it = objectValue.find(key);
    return it == objectValue.end() ? sharedNull() : it->second;
}

std::map<std::string, JsonValue>& JsonValue::asObject() {
    if (kind != Object) {
        kind = Object;
        // Cleared so that members from an earlier time as an object do not reappear. The payload
        // of the former kind may stay behind, unseen, because readers go by kind.
        objectValue.clear();
    }
    return objectValue;
}

std::vector<JsonValue>& JsonValue::asArray() {
    if (kind != Array) {
        kind = Array;
        arrayValue.clear();
    }
    return arrayValue;
}

bool JsonValue::boolOr(bool def) const {
    return kind == Bool ? boolValue : def;
}

double JsonValue::numberOr(double def) const {
    return kind == Number ? numberValue : def;
}

int JsonValue::intOr(int def) const {
    if (kind != Number || !std::isfinite(numberValue))
        return def;
    // Truncation goes towards zero: 2.9 gives 2 and -2.9 gives -2. The range is tested before the
    // cast because converting a double that does not fit an int is undefined.
    double t = std::trunc(numberValue);
    if (t < static_cast<double>(INT_MIN) || t > static_cast<double>(INT_MAX))
        return def;
    return static_cast<int>(t);
}

std::string JsonValue::stringOr(const std::string& def) const {
    return kind == String ? stringValue : def;
}

const std::string& JsonValue::str() const {
    // Returns a reference to avoid a copy; it must not be used after this value is changed or
    // destroyed.
    return kind == String ? stringValue : sharedEmpty();
}

std::string JsonValue::dump(int indent) const {
    std::string out;
    write(out, indent, 0);
    return out;
}

void JsonValue::write(std::string& out, int indent, int depth) const {
    switch (kind) {
    case Null:
        out += "null";
        break;
    case Bool:
        out += boolValue ? "true" : "false";
        break;
    case Number:
        writeNumber(out, numberValue);
        break;
    case String:
        jsonQuote(out, stringValue);
        break;
    case Array: {
        out += '[';
        bool first = true;
        for (const JsonValue& element : arrayValue) {
            if (!first)
                out += ',';
            first = false;
            breakTo(out, indent, depth + 1);
            element.write(out, indent, depth + 1);
        }
        // The closing bracket goes on its own line at the parent's level, but an empty array stays
        // "[]" even when indented.
        if (!arrayValue.empty())
            breakTo(out, indent, depth);
        out += ']';
        break;
    }
    case Object: {
        out += '{';
        bool first = true;
        // The map iterates in key order, so equal objects give equal text whatever order their
        // members were added in.
        for (const auto& [key, value] : objectValue) {
            if (!first)
                out += ',';
            first = false;
            breakTo(out, indent, depth + 1);
            jsonQuote(out, key);
            out += indent != 0 ? ": " : ":";
            value.write(out, indent, depth + 1);
        }
        if (!objectValue.empty())
            breakTo(out, indent, depth);
        out += '}';
        break;
    }
    }
}

void jsonQuote(std::string& out, const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    // Runs that need no escape are copied whole: a store of a megabyte is written on every
    // keystroke that changes a stored value.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const auto b = static_cast<unsigned char>(c);
        // Compared as an unsigned byte, so UTF-8 bytes from 0x80 up count as plain and are copied
        // as they are.
        if (b >= 0x20 && c != '"' && c != '\\')
            continue;
        // Writes the run before the special character and restarts after it. For a"b, the "a" goes
        // out here at i = 1, the quote is escaped below, and "b" follows in the append after the
        // loop.
        out.append(s, plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    out.append(s, plain, s.size() - plain);
    out += '"';
}

void JsonParser::fail(const char* message) const {
    throw std::runtime_error(std::string("json: ") + message + " at " + std::to_string(pos));
}

void JsonParser::skipSpace() {
    while (pos < text.size() &&
           (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
}

JsonValue JsonParser::parseValue() {
    skipSpace();
    if (pos >= text.size())
        fail("unexpected end");
    // Containers count too, so [1,2] uses three of the budget. This bounds how large a tree a
    // short text can build.
    if (valuesLeft == 0)
        fail("too many values");
    --valuesLeft;
    const char c = text[pos];
    const std::size_t left = text.size() - pos;

    if (c == '{' || c == '[') {
        // Untrusted text: a deep nest must end in a reader error, not a stack overflow.
        if (depth >= maxDepth)
            fail("nesting too deep");
        ++depth;
        JsonValue v = c == '{' ? parseObjectBody() : parseArrayBody();
        --depth;
        return v;
    }
    if (c == '"')
        return JsonValue(parseString());
    // Only the literal itself is matched; in "truex" the "x" is left for the caller, which refuses
    // it as an unexpected character.
    if (left >= 4 && text.compare(pos, 4, "true") == 0) {
        pos += 4;
        return JsonValue(true);
    }
    if (left >= 5 && text.compare(pos, 5, "false") == 0) {
        pos += 5;
        return JsonValue(false);
    }
    if (left >= 4 && text.compare(pos, 4, "null") == 0) {
        pos += 4;
        return JsonValue();
    }
    if (c != '-' && !isAsciiDigit(c))
        fail("unexpected character");

    // The scan only finds where the number ends; readJsonNumber converts it. It needs a terminated
    // string, hence the copy of just that part.
    const std::size_t start = pos;
    if (text[pos] == '-')
        ++pos;
    while (pos < text.size() && isAsciiDigit(text[pos]))
        ++pos;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && isAsciiDigit(text[pos]))
            ++pos;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        while (pos < text.size() && isAsciiDigit(text[pos]))
            ++pos;
    }
    return JsonValue(readJsonNumber(text.substr(start, pos - start).c_str()));
}

JsonValue JsonParser::parseObjectBody() {
    ++pos; // "{"
    JsonValue v = JsonValue::makeObject();
    skipSpace();
    if (pos < text.size() && text[pos] == '}') {
        ++pos;
        return v;
    }
    skipSpace();
    std::string key = parseString();
    for (;;) {
        skipSpace();
        if (pos >= text.size() || text[pos] != ':')
            fail("expected :");
        ++pos;
        // A repeated key overwrites the earlier value: {"a":1,"a":2} ends with a as 2.
        v.objectValue[key] = parseValue();
        skipSpace();
        if (pos >= text.size())
            fail("expected , or }");
        if (text[pos] == ',') {
            ++pos;
            skipSpace();
            // After a comma a key has to follow, so {"a":1,} fails with "expected string".
            key = parseString();
        } else if (text[pos] == '}') {
            ++pos;
            return v;
        } else {
            fail("expected , or }");
        }
    }
}

JsonValue JsonParser::parseArrayBody() {
    ++pos; // "["
    JsonValue v = JsonValue::makeArray();
    skipSpace();
    if (pos < text.size() && text[pos] == ']') {
        ++pos;
        return v;
    }
    for (;;) {
        // After a comma this runs again, so in [1,] the "]" is met as a value and refused.
        v.arrayValue.push_back(parseValue());
        skipSpace();
        if (pos >= text.size())
            fail("expected , or ]");
        if (text[pos] == ',') {
            ++pos;
        } else if (text[pos] == ']') {
            ++pos;
            return v;
        } else {
            fail("expected , or ]");
        }
    }
}

std::string JsonParser::parseString() {
    if (pos >= text.size() || text[pos] != '"')
        fail("expected string");
    ++pos;
    std::string out;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c != '\\') {
            // Bytes outside escapes are copied unchanged, so UTF-8 text passes through without
            // being decoded.
            out += c;
            ++pos;
            continue;
        }
        ++pos;
        if (pos >= text.size())
            fail("bad escape");
        // Steps past the letter at once, so for "u" the position already stands on the first hex
        // digit.
        const char letter = text[pos++];
        switch (letter) {
        case '"':
        case '/':
        case '\\':
            out += letter;
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            if (text.size() - pos < 4)
                fail("bad \\u");
            unsigned code = hex4(text, pos);
            pos += 4;
            // Characters above 0xFFFF are written as two escapes, a high and a low half. Six bytes
            // must remain for the second, which is its backslash, its "u" and four digits.
            if (code >= 0xD800 && code <= 0xDBFF && text.size() - pos >= 6 && text[pos] == '\\' &&
                text[pos + 1] == 'u') {
                unsigned low = hex4(text, pos + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // The position moves only when the second half fits; otherwise that escape is
                    // read by itself in the next round.
                    pos += 6;
                    // D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
                    code = 0x10000 + (code - 0xD800) * 0x400 + (low - 0xDC00);
                }
            }
            appendUtf8(out, code);
            break;
        }
        default:
            fail("bad escape");
        }
    }
    fail("unterminated string");
}

namespace {

JsonValue parseWhole(JsonParser& parser) {
    JsonValue v = parser.parseValue();
    parser.skipSpace();
    // A text must hold exactly one value with nothing but blanks around it, so "1 2" fails here.
    if (parser.pos != parser.text.size())
        parser.fail("trailing characters");
    return v;
}

} // namespace

JsonValue parseJsonOrThrow(const std::string& text) {
    JsonParser parser(text);
    return parseWhole(parser);
}

bool parseJsonWithin(const std::string& text, std::size_t maxValues, JsonValue& out) {
    try {
        JsonParser parser(text);
        parser.valuesLeft = maxValues;
        // Assigned only after the whole text has been read, so out keeps its old value when false
        // is returned.
        out = parseWhole(parser);
        return true;
    } catch (...) {
        return false;
    }
}

// Gives up the message and position of the error; parseJsonOrThrow is the way to get them.
bool parseJson(const std::string& text, JsonValue& out) {
    try {
        out = parseJsonOrThrow(text);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace fl

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fl {

// The program's one JSON value: a plain record; only the field of the current kind counts.
struct JsonValue {
    enum Kind : std::int32_t { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

    Kind kind = Null;
    bool boolValue = false;
    double numberValue = 0;
    std::string stringValue;
    std::vector<JsonValue> arrayValue;
    std::map<std::string, JsonValue> objectValue; // keys in ascending byte order

    JsonValue() = default;
    JsonValue(bool b) : kind(Bool), boolValue(b) {}
    JsonValue(int n) : kind(Number), numberValue(n) {}
    JsonValue(double d) : kind(Number), numberValue(d) {}
    JsonValue(const char* s) : kind(String), stringValue(s) {}
    JsonValue(const std::string& s) : kind(String), stringValue(s) {}

    static JsonValue makeObject();
    static JsonValue makeArray();

    // Turns the value into an object if needed, then finds or inserts the member as Null.
    JsonValue& operator[](const std::string& key);
    // The member, or a shared Null when there is none; never inserts.
    const JsonValue& member(const std::string& key) const;
    // Turn the value into an object / array if needed.
    std::map<std::string, JsonValue>& asObject();
    std::vector<JsonValue>& asArray();

    bool boolOr(bool def) const;
    double numberOr(double def) const;
    // Truncated toward zero; the default for a number that is not finite or does not fit.
    int intOr(int def) const;
    std::string stringOr(const std::string& def) const;
    // The string, or a shared empty string for any other kind.
    const std::string& str() const;

    // JSON text; indent 0 is compact, n gives n blanks per level.
    std::string dump(int indent = 0) const;
    void write(std::string& out, int indent, int depth) const;
};

// Appends one JSON string literal.
void jsonQuote(std::string& out, const std::string& s);

// Reads the whole text; false (output untouched) on any error.
bool parseJson(const std::string& text, JsonValue& out);
// Reads the whole text; throws std::runtime_error "json: <message> at <position>".
JsonValue parseJsonOrThrow(const std::string& text);
// As parseJson, but a text of more than maxValues values (members and elements each count) is
// refused as soon as the reader meets the one too many: what it may build stays bounded
// whatever the text holds.
bool parseJsonWithin(const std::string& text, std::size_t maxValues, JsonValue& out);

// The reader's state behind parseJson.
struct JsonParser {
    // Objects and arrays nested deeper fail with "nesting too deep".
    static constexpr int maxDepth = 256;

    const std::string& text;
    std::size_t pos = 0;
    int depth = 0;
    // Values the reader may still build; past it the text fails with "too many values".
    std::size_t valuesLeft = static_cast<std::size_t>(-1);

    explicit JsonParser(const std::string& t) : text(t) {}
    void skipSpace();
    JsonValue parseValue();
    std::string parseString();
    [[noreturn]] void fail(const char* message) const;

private:
    JsonValue parseObjectBody();
    JsonValue parseArrayBody();
};

} // namespace fl

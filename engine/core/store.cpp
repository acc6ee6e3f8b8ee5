/*
 * Keeps named values as JSON text in one ordered map and mirrors the whole map to a single file.
 * Methods that touch the map take the mutex once and leave writing to saveLocked and
 * documentLocked, which expect it to be held. The mutex is not recursive, so a callback run under
 * it would deadlock by calling the store. load decides whether saving is possible: a damaged file
 * is renamed first, and savingBlocked stops writes if that fails. Members of "data" without the
 * entry prefix travel through unknownData from load or import back to the next written document.
 */
#include "core/store.h"

#include "core/atomic_file.h"
#include "core/clock.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace fl {

namespace {

// Each key in the map carries this prefix: the methods add it and adoptEntries accepts no entry
// without it. That is why keys() can cut it off by length without looking.
const std::string prefix = "fs_";

// Pads with zeros on the left: 7 at width 2 gives "07". A number wider than the width is written
// whole; without the max, the negative difference would become a huge unsigned count.
void appendPadded(std::string& out, int value, int width) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, width - (r.ptr - buf))), '0');
    out.append(buf, r.ptr);
}

std::time_t nowSeconds() {
    return static_cast<std::time_t>(nowMs() / 1000);
}

// "2026-03-05T13:07:42.000Z"
std::string utcStamp() {
    const std::time_t t = nowSeconds();
    // gmtime_r fills this local struct, so threads share no buffer. Years count from 1900 and
    // months from 0, hence the additions below.
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::string s;
    appendPadded(s, tm.tm_year + 1900, 4);
    s += '-';
    appendPadded(s, tm.tm_mon + 1, 2);
    s += '-';
    appendPadded(s, tm.tm_mday, 2);
    s += 'T';
    appendPadded(s, tm.tm_hour, 2);
    s += ':';
    appendPadded(s, tm.tm_min, 2);
    s += ':';
    appendPadded(s, tm.tm_sec, 2);
    // The clock value was cut to whole seconds, so the milliseconds are a fixed zero.
    s += ".000Z";
    return s;
}

// "20260305-140742" in local time, for the name of a damaged file moved aside.
std::string localFileStamp() {
    const std::time_t t = nowSeconds();
    std::tm tm{};
    localtime_r(&t, &tm);
    std::string s;
    appendPadded(s, tm.tm_year + 1900, 4);
    appendPadded(s, tm.tm_mon + 1, 2);
    appendPadded(s, tm.tm_mday, 2);
    s += '-';
    appendPadded(s, tm.tm_hour, 2);
    appendPadded(s, tm.tm_min, 2);
    appendPadded(s, tm.tm_sec, 2);
    return s;
}

// Editors on Windows like to start a UTF-8 file with a byte-order mark.
std::string withoutBom(const std::string& text) {
    static const std::string bom = "\xEF\xBB\xBF";
    return text.starts_with(bom) ? text.substr(bom.size()) : text;
}

// Moves a damaged document out of the way under a name no earlier copy has; "" on failure.
std::string moveAside(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string base = path + ".bad-" + localFileStamp();
    std::string target = base;
    std::error_code ec;
    // rename may replace an existing target, so a free name is sought first: base, then base-2,
    // base-3 and so on up to 999. symlink_status does not follow links, so a link that points
    // nowhere also counts as taken.
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
        if (n > 999)
            return {};
        target = base + "-" + std::to_string(n);
    }
    fs::rename(path, target, ec);
    return ec ? std::string() : target;
}

// Two bytes of a date read as a number without leading zeros; kept as they are unless digits.
std::string datePart(const std::string& s, std::size_t at) {
    // "05" becomes "5". "1x" stops the reader early and "-5" comes out negative, so both are
    // returned as they stand. The caller must make sure that two bytes exist at this position.
    int n = 0;
    auto r = std::from_chars(s.data() + at, s.data() + at + 2, n);
    if (r.ec != std::errc() || r.ptr != s.data() + at + 2 || n < 0)
        return s.substr(at, 2);
    return std::to_string(n);
}

// Shared by load and import, so both apply the same limit on values. Valid JSON with something
// other than an object at the top, such as an array, is refused.
bool parseDocument(const std::string& text, JsonValue& doc) {
    return parseJsonWithin(withoutBom(text), KeyValueStore::maxDocumentValues, doc) &&
           doc.kind == JsonValue::Object;
}

// The entries of source ("fs_" + name) into `into`: a string is the entry's JSON text, any
// other value (a hand-edited file) is the value itself. Members the program does not know go to
// unknown, when given, to be written back as they came.
void adoptEntries(const JsonValue& source, std::map<std::string, std::string>& into,
                  std::map<std::string, JsonValue>* unknown) {
    if (source.kind != JsonValue::Object)
        return;
    for (const auto& [key, value] : source.objectValue) {
        if (!key.starts_with(prefix)) {
            if (unknown)
                (*unknown)[key] = value;
        } else if (value.kind == JsonValue::String) {
            // Not parsed here: text that is no JSON stays under its key, where get answers with
            // the default, unreadableKeys lists it and putAside can move it.
            into[key] = value.stringValue;
        } else {
            into[key] = value.dump(0);
        }
    }
}

} // namespace

KeyValueStore& KeyValueStore::instance() {
    // Built on the first call; the language guarantees that threads arriving together get one
    // finished object.
    static KeyValueStore store;
    return store;
}

JsonValue KeyValueStore::get(const std::string& name, const JsonValue& def) const {
    std::string text;
    {
        // Only the copy of the text is made under the lock. Parsing a long value afterwards does
        // not hold up other threads.
        std::lock_guard lock(mutex);
        auto it = values.find(prefix + name);
        if (it == values.end())
            return def;
        text = it->second;
    }
    JsonValue v;
    return parseJson(text, v) ? v : def;
}

void KeyValueStore::set(const std::string& name, const JsonValue& value) {
    std::string text = value.dump(0);
    std::lock_guard lock(mutex);
    values[prefix + name] = std::move(text);
    saveLocked();
}

void KeyValueStore::setUnsaved(const std::string& name, const JsonValue& value) {
    std::string text = value.dump(0);
    std::lock_guard lock(mutex);
    values[prefix + name] = std::move(text);
    // Every save writes the whole map, so a later set of some other name also puts this value on
    // disk and clears the flag.
    unsaved = true;
}

void KeyValueStore::saveIfUnsaved() {
    std::lock_guard lock(mutex);
    if (unsaved)
        saveLocked();
}

bool KeyValueStore::update(const std::string& name, const JsonValue& def,
                           const std::function<bool(JsonValue&)>& change) {
    // Held from the read to the save, so no other write falls between them: two threads that each
    // add 1 to a stored 4 end at 6, not 5.
    std::lock_guard lock(mutex);
    JsonValue value = def;
    auto it = values.find(prefix + name);
    if (it != values.end()) {
        JsonValue parsed;
        if (parseJson(it->second, parsed))
            value = std::move(parsed);
    }
    // change worked on a copy, so a false answer leaves the stored text untouched even if the copy
    // was altered.
    if (!change(value))
        return false;
    values[prefix + name] = value.dump(0);
    saveLocked();
    return true;
}

bool KeyValueStore::setTogether(const std::vector<std::pair<std::string, JsonValue>>& entries,
                                const std::function<bool()>& allowed) {
    std::vector<std::string> texts;
    for (const auto& entry : entries)
        texts.push_back(entry.second.dump(0));
    std::lock_guard lock(mutex);
    // Asked after the lock is taken and before the first entry changes, so the answer still holds
    // while the entries are stored, provided that what it depends on changes only under this lock.
    if (allowed && !allowed())
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
        values[prefix + entries[i].first] = std::move(texts[i]);
    saveLocked();
    // True means that the entries are in memory; it does not report whether the file was written.
    return true;
}

void KeyValueStore::runLocked(const std::function<void()>& fn) {
    std::lock_guard lock(mutex);
    fn();
}

void KeyValueStore::remove(const std::string& name) {
    std::lock_guard lock(mutex);
    values.erase(prefix + name);
    saveLocked();
}

std::string KeyValueStore::putAside(const std::string& name) {
    std::lock_guard lock(mutex);
    const auto it = values.find(prefix + name);
    if (it == values.end())
        return {};
    const std::string base = name + "_bad-" + localFileStamp();
    std::string target = base;
    for (int n = 2; values.count(prefix + target); ++n)
        target = base + "-" + std::to_string(n);
    // The text is moved out before the erase, which destroys the map node and makes the iterator
    // invalid.
    std::string text = std::move(it->second);
    values.erase(it);
    values[prefix + target] = std::move(text);
    saveLocked();
    return target;
}

std::vector<std::string> KeyValueStore::keys() const {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const auto& entry : values)
        out.push_back(entry.first.substr(prefix.size()));
    return out;
}

std::vector<std::string> KeyValueStore::unreadableKeys() const {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    JsonValue parsed;
    for (const auto& [key, text] : values)
        if (!parseJson(text, parsed))
            out.push_back(key.substr(prefix.size()));
    return out;
}

std::size_t KeyValueStore::count() const {
    std::lock_guard lock(mutex);
    return values.size();
}

bool KeyValueStore::load() {
    std::lock_guard lock(mutex);
    // Report and block start afresh on each load, which also lifts an earlier stopSaving.
    loadReport = {};
    savingBlocked = false;
    if (path.empty())
        return false;

    std::error_code ec;
    // Only a path with nothing at it counts as a first start. A file that exists but cannot be
    // read goes on to the damaged branch below.
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found)
        return false; // a first start: nothing to adopt, nothing lost

    std::string text;
    JsonValue doc;
    // Ordered from cheap to costly: the full parse runs only when the first bytes look right.
    bool sound = readTextFile(path, text) && startsLikeDocument(text) && parseDocument(text, doc);
    const JsonValue* source = &doc;
    // Two layouts are accepted: entries inside a "data" object, or entries directly at the top
    // level. A "data" member that is no object makes the document damaged.
    if (sound && doc.objectValue.count("data")) {
        source = &doc.objectValue["data"];
        sound = source->kind == JsonValue::Object;
    }
    if (!sound) {
        // Never let the next save overwrite what may still be the user's only copy.
        loadReport.damaged = true;
        loadReport.movedTo = moveAside(path);
        savingBlocked = loadReport.movedTo.empty();
        return false;
    }

    // Reached only with a sound document, so a failed load leaves the entries in memory as they
    // were. In the flat layout the unprefixed top-level members are not kept, as they are not
    // members of "data".
    values.clear();
    unknownData.clear();
    adoptEntries(*source, values, source == &doc ? nullptr : &unknownData);
    return true;
}

StoreLoadReport KeyValueStore::lastLoadReport() const {
    std::lock_guard lock(mutex);
    return loadReport;
}

bool KeyValueStore::save() {
    std::lock_guard lock(mutex);
    return saveLocked();
}

void KeyValueStore::autoSave() {
    std::lock_guard lock(mutex);
    saveLocked();
}

void KeyValueStore::stopSaving() {
    std::lock_guard lock(mutex);
    savingBlocked = true;
}

// The caller must hold the mutex. An empty path gives a store that lives in memory only, and false
// then tells importDocument to roll back.
bool KeyValueStore::saveLocked() {
    if (path.empty() || savingBlocked)
        return false;
    const bool written = writeFileAtomic(path, documentLocked());
    // A failed write stays unsaved: the next save tries again.
    if (written)
        unsaved = false;
    return written;
}

std::string KeyValueStore::exportDocument() const {
    std::lock_guard lock(mutex);
    return documentLocked();
}

std::string KeyValueStore::documentLocked() const {
    JsonValue doc = JsonValue::makeObject();
    doc["app"] = "Kvantiro";
    JsonValue& data = doc["data"];
    data = JsonValue::makeObject();
    // The unknown members go in first and cannot clash with the entries, since they are exactly
    // those without the prefix.
    data.objectValue = unknownData;
    for (const auto& [key, text] : values)
        data[key] = text;
    // Entries are written as strings that hold JSON: a stored 5 appears as "5" in quotes, and
    // adoptEntries takes that text back unchanged.
    doc["saved"] = utcStamp();
    doc["version"] = 1.0;
    return doc.dump(1);
}

// Looks no further than the first key: {"fs_x": passes and {"name": does not. A head that ends
// inside the first key is refused, so the caller must pass enough bytes to cover it.
bool KeyValueStore::startsLikeDocument(const std::string& head) {
    std::size_t at = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const auto skipSpace = [&] {
        while (at < head.size() &&
               (head[at] == ' ' || head[at] == '\t' || head[at] == '\n' || head[at] == '\r'))
            ++at;
    };
    skipSpace();
    if (at >= head.size() || head[at] != '{')
        return false;
    ++at;
    skipSpace();
    if (at < head.size() && head[at] == '}')
        return true;
    if (at >= head.size() || head[at] != '"')
        return false;
    const std::size_t end = head.find('"', at + 1);
    if (end == std::string::npos)
        return false;
    // A view into head, compared byte for byte; escapes in the key are not decoded.
    const std::string_view key(head.data() + at + 1, end - at - 1);
    return key == "app" || key == "data" || key == "saved" || key == "version" ||
           key.starts_with(prefix);
}

bool KeyValueStore::inspectImport(const std::string& text, std::string* date, std::size_t* count) {
    JsonValue doc;
    if (!startsLikeDocument(text) || !parseDocument(text, doc))
        return false;
    // Stricter than load: a program name, one of two, and a "data" object are both required, so a
    // flat document that load adopts is refused here.
    const JsonValue& app = doc.member("app");
    if (app.kind != JsonValue::String ||
        (app.stringValue != "Kvantiro" && app.stringValue != "Ampelora"))
        return false;
    const JsonValue& data = doc.member("data");
    if (data.kind != JsonValue::Object)
        return false;
    if (count) {
        std::map<std::string, std::string> entries;
        // Counted through adoptEntries, so the number matches what importDocument would store and
        // leaves out unknown members.
        adoptEntries(data, entries, nullptr);
        *count = entries.size();
    }
    if (date) {
        const std::string& saved = doc.member("saved").str();
        // "2025-03-05T…" has the day at byte 8 and the month at byte 5, giving "5.3.2025". Ten
        // bytes are needed for the day; a shorter text is passed on whole.
        if (saved.size() >= 10)
            *date = datePart(saved, 8) + "." + datePart(saved, 5) + "." + saved.substr(0, 4);
        else
            *date = saved;
    }
    return true;
}

bool KeyValueStore::importDocument(const std::string& text, std::string& date) {
    if (!inspectImport(text, &date, nullptr))
        return false;
    JsonValue doc;
    // The result needs no check, because inspectImport has just accepted the same text. Parsing
    // and sorting finish before the lock is taken.
    parseDocument(text, doc);
    std::map<std::string, std::string> entries;
    std::map<std::string, JsonValue> unknown;
    adoptEntries(doc.member("data"), entries, &unknown);

    std::lock_guard lock(mutex);
    // The swaps leave the former contents in the two locals, so undoing a failed save is the same
    // pair of swaps again.
    values.swap(entries);
    unknownData.swap(unknown);
    if (saveLocked())
        return true;
    // Not on disk: keep what was there, so that memory and file tell the same story.
    values.swap(entries);
    unknownData.swap(unknown);
    return false;
}

JsonValue storeGet(const std::string& name, const JsonValue& def) {
    return KeyValueStore::instance().get(name, def);
}

void storeSet(const std::string& name, const JsonValue& value) {
    KeyValueStore::instance().set(name, value);
}

void storeKeepFirstCopy(const std::string& badName, const JsonValue& value) {
    KeyValueStore::instance().update(badName, JsonValue(), [&](JsonValue& slot) {
        // Null stands for an empty slot: nothing stored under badName, text that does not parse,
        // or a stored null. Returning false skips the save as well.
        if (slot.kind != JsonValue::Null)
            return false;
        slot = value;
        return true;
    });
}

} // namespace fl

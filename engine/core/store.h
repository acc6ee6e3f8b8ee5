#pragma once

#include "core/json.h"

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fl {

// What the last load found wrong with the document, so the user can be told once.
struct StoreLoadReport {
    bool damaged = false; // the file was there but unreadable or malformed
    std::string movedTo;  // where it now lies; empty when it could not be moved (saving stays off)
};

// The saved-data store: every setting and all progress, saved to one JSON document after each
// change. All operations are safe to call from several threads.
class KeyValueStore {
public:
    // The program's one store; other instances exist only in tests.
    static KeyValueStore& instance();

    // UTF-8 path of data.json; set once at start-up, before load and before other threads run.
    std::string path;

    // The stored value, or a copy of the default when absent or not valid JSON.
    JsonValue get(const std::string& name, const JsonValue& def) const;
    // Store, then save the whole document.
    void set(const std::string& name, const JsonValue& value);
    // Store now and save later: a value typed a keystroke at a time is read back at once, and
    // written with the next save (saveIfUnsaved, save, or any change that saves).
    void setUnsaved(const std::string& name, const JsonValue& value);
    // Saves the document when a change since the last save is not written yet.
    void saveIfUnsaved();
    void remove(const std::string& name);
    // Read-modify-write of one key under one lock hold: change gets the stored value (def when
    // absent or not valid JSON) and returns true to store and save it, false to leave it.
    // change must not call the store.
    bool update(const std::string& name, const JsonValue& def,
                const std::function<bool(JsonValue&)>& change);
    // Stores every entry and saves once, under one lock hold; nothing when allowed (if given)
    // answers false under the lock.
    bool setTogether(const std::vector<std::pair<std::string, JsonValue>>& entries,
                     const std::function<bool()>& allowed = {});
    // Runs fn while holding the store's lock, so no write happens meanwhile; fn must not call
    // the store.
    void runLocked(const std::function<void()>& fn);
    // Moves the text stored under name, exactly as it stands (also when it is no valid JSON),
    // to name + "_bad-YYYYMMDD-HHMMSS" in local time ("-2", "-3"… when that is taken), under
    // one lock hold, and returns the new name; "" when nothing is stored under name.
    std::string putAside(const std::string& name);
    std::vector<std::string> keys() const;
    // The names whose stored text is no JSON at all, in key order.
    std::vector<std::string> unreadableKeys() const;
    std::size_t count() const;

    // Reads and adopts the document at path. False when nothing was adopted: no path, no file,
    // or a damaged file, which is first moved aside to data.json.bad-YYYYMMDD-HHMMSS.
    bool load();
    StoreLoadReport lastLoadReport() const;

    bool save();
    void autoSave();
    // The document text: "app", "data", "saved" (now, UTC) and "version", one-space indented.
    std::string exportDocument() const;

    // Far more values than a document of the program holds (one per entry, a few hundred): a
    // file with more is refused as soon as the reader meets them, whatever its size.
    static constexpr std::size_t maxDocumentValues = 100000;
    // Whether a text begins as a document does: an object, empty or opening with "app", "data",
    // "saved", "version" or an entry. Only the start is read, so a file can be refused from
    // its first bytes.
    static bool startsLikeDocument(const std::string& head);
    // Checks an import document without touching any store; date as "5.3.2025".
    static bool inspectImport(const std::string& text, std::string* date, std::size_t* count);
    // Replaces every entry by those of an accepted document; false (store unchanged) when the
    // document is refused or cannot be saved.
    bool importDocument(const std::string& text, std::string& date);
    // From now on nothing is written to the file (until the next load): another run of the
    // program owns what was handed over.
    void stopSaving();

private:
    bool saveLocked();
    std::string documentLocked() const;

    mutable std::mutex mutex;
    std::map<std::string, std::string> values; // "fs_" + name -> compact JSON text
    // Members of "data" this program does not read (another version's): written back unchanged.
    std::map<std::string, JsonValue> unknownData;
    StoreLoadReport loadReport;
    bool savingBlocked = false; // a damaged document could not be moved out of the way
    bool unsaved = false;       // a change not written yet (setUnsaved)
};

JsonValue storeGet(const std::string& name, const JsonValue& def);
void storeSet(const std::string& name, const JsonValue& value);
// Puts a wrong-shaped stored value aside under badName before anything is saved over it. The
// first copy is kept: it holds the student's work, a later one adds nothing to it.
void storeKeepFirstCopy(const std::string& badName, const JsonValue& value);

} // namespace fl

/*
 * Turns the server's reply into a ClassSettings record and moves its policy part between that
 * record, a JSON document and the program's settings. A reply is taken whole or not at all,
 * whereas a stored policy is read leniently, part by part. Saving the document is left to the
 * caller, and applyStoredPolicy() sees only what is already in the store.
 */
#include "server/class_settings.h"

#include <cmath>

#include "core/settings.h"
#include "core/store.h"
#include "server/server_client.h"

namespace app {
namespace {

bool textMember(const fl::JsonValue& object, const char* name, std::string& into) {
    // Null counts as not given: the target keeps its value and the call succeeds. Only another
    // kind fails.
    const fl::JsonValue& v = object.member(name);
    if (v.kind == fl::JsonValue::Null)
        return true;
    if (v.kind != fl::JsonValue::String)
        return false;
    into = v.stringValue;
    return true;
}

// Starts from a new record, so members read before the failure do not reach the caller.
ClassSettings unexpected() {
    ClassSettings out;
    out.error = serverText::unexpected;
    return out;
}

} // namespace

double trustedNumber(const fl::JsonValue& value) {
    // The finiteness test is needed for NaN, which passes both range comparisons because each is
    // false. -1 and 2e13 give 0, while 1e13 itself is kept.
    if (value.kind != fl::JsonValue::Number || !std::isfinite(value.numberValue) ||
        value.numberValue < 0 || value.numberValue > 1e13)
        return 0;
    return value.numberValue;
}

ClassSettings readClassSettings(const std::string& reply) {
    fl::JsonValue doc;
    if (!fl::parseJson(reply, doc) || doc.kind != fl::JsonValue::Object)
        return unexpected();
    ClassSettings out;
    const fl::JsonValue& locked = doc.member("locked");
    if (locked.kind == fl::JsonValue::Array) {
        for (const fl::JsonValue& id : locked.arrayValue) {
            if (id.kind != fl::JsonValue::String)
                return unexpected();
            out.locked.push_back(id.stringValue);
        }
    } else if (locked.kind != fl::JsonValue::Null) {
        return unexpected();
    }
    const fl::JsonValue& stats = doc.member("class_stats");
    if (stats.kind == fl::JsonValue::Bool)
        out.classStats = stats.boolValue;
    else if (stats.kind != fl::JsonValue::Null)
        return unexpected();
    const fl::JsonValue& stamp = doc.member("tasks_updated");
    // Only a wrong kind rejects the reply. A number out of range becomes 0 and the rest is kept.
    if (stamp.kind == fl::JsonValue::Number)
        out.tasksStamp = trustedNumber(stamp);
    else if (stamp.kind != fl::JsonValue::Null)
        return unexpected();
    if (!textMember(doc, "profile", out.profile) || !textMember(doc, "message", out.message) ||
        !textMember(doc, "message_id", out.messageId) || !textMember(doc, "notice", out.notice) ||
        !textMember(doc, "notice_id", out.noticeId))
        return unexpected();
    // Set last, so a true value means that every member passed its check.
    out.received = true;
    return out;
}

ClassSettings fetchClassSettings(ServerClient& client) {
    std::string reply, error;
    if (!client.fetchClassSettings(reply, error)) {
        ClassSettings out;
        out.error = error;
        return out;
    }
    return readClassSettings(reply);
}

fl::JsonValue policyDocument(const ClassSettings& settings) {
    fl::JsonValue doc = fl::JsonValue::makeObject();
    fl::JsonValue& locked = doc["locked"];
    locked = fl::JsonValue::makeArray();
    for (const std::string& id : settings.locked)
        locked.arrayValue.emplace_back(id);
    doc["profile"] = settings.profile;
    return doc;
}

void applyStoredPolicy() {
    const fl::JsonValue doc =
        fl::KeyValueStore::instance().get(policyStoreKey, fl::JsonValue::makeObject());
    std::set<std::string> locked;
    // Ids that are not texts are skipped singly, and the set merges duplicates.
    for (const fl::JsonValue& id : doc.member("locked").arrayValue)
        if (id.kind == fl::JsonValue::String)
            locked.insert(id.stringValue);
    fl::Settings& settings = fl::settings();
    // Replaces the old set instead of adding to it, so an area no longer listed is open again.
    settings.lockedFeatures = std::move(locked);
    settings.profile = doc.member("profile").str();
}

} // namespace app

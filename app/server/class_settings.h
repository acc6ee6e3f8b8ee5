#pragma once

#include <string>
#include <vector>

#include "core/json.h"

namespace app {

class ServerClient;

// What the class-settings request brings: the teacher's policy and messages.
struct ClassSettings {
    bool received = false;
    std::string error;               // why not, when not received
    std::vector<std::string> locked; // switched-off area ids
    std::string profile;
    bool classStats = false;
    double tasksStamp = 0; // 0 when none
    std::string message, messageId;
    std::string notice, noticeId; // notice is HTML
};

// The store key of the policy last received, put in force at every start.
inline constexpr const char* policyStoreKey = "class_policy";

// Reads a class-settings reply: an object whose members, where present, have their kinds
// ("locked" an array of texts, "profile", "message", "message_id", "notice", "notice_id"
// texts, "class_stats" a bool, "tasks_updated" a number). Anything else is not received.
ClassSettings readClassSettings(const std::string& reply);

// POSTs "{}" to "/class" and reads the reply.
ClassSettings fetchClassSettings(ServerClient& client);

// {"locked": [...], "profile": "..."} for the store.
fl::JsonValue policyDocument(const ClassSettings& settings);

// Puts the stored policy into the settings record (GUI thread). A missing or malformed policy
// switches nothing off.
void applyStoredPolicy();

// A stored or received count or stamp: finite and within 0..1e13, else 0.
double trustedNumber(const fl::JsonValue& value);

} // namespace app

#pragma once

#include <string>
#include <vector>

// Topic keys ("sub:", "circ:", "tekst:") and topic-set keys with their labels.
namespace fl {

struct TopicSetRow {
    std::string key;
    std::string label;
};

// The menu of topic-set keys, in menu order.
extern const std::vector<TopicSetRow> topicSetMenu;

// The formula-category and circuit keys the teacher's policy leaves open, in fixed order.
std::vector<std::string> topicKeys();

// Whether a set key (or a single topic key) has anything open to practise.
bool topicSetAvailable(const std::string& key);

// The menu label of a set key, the plain label of a topic key, else the key (escaped).
std::string topicSetLabel(const std::string& key);

// The label of a topic key; plain gives the bare name, followed by "(formler)" or
// "(kredsløb)" when a formula category and a circuit exercise share it. The pieces taken
// from the key are HTML-escaped, since keys come back from stored and imported statistics.
std::string topicLabel(const std::string& key, bool plain);

// The menu label of the set a topic key belongs to ("Formler – el-lære", "Kredsløb –
// vekselstrøm"), or "" for a key of no set (a text task).
std::string topicGroupLabel(const std::string& key);

} // namespace fl

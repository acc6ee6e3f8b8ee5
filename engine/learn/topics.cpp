/*
 * Lists the practice topics, filters them by what the policy leaves open, and turns their keys
 * into the labels the pages show. A formula or circuit key is a prefix, a colon, a group or kind,
 * a bar and a name. The full list is built once from the formula catalogue and the circuit titles;
 * topicKeys filters a copy of it, and topicSetAvailable asks topicKeys whether a set has anything
 * left. Labels are checked against the full list instead, so a topic keeps its name when another
 * one is locked.
 */
#include "learn/topics.h"
#include "catalogue/formula_names.h"

#include <algorithm>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "core/text_util.h"
#include "learn/circuit_kinds.h"
#include "learn/tekst_task.h"

namespace fl {

// The short keys are mapped to topic-key prefixes in topicSetAvailable and back again in
// topicGroupLabel, so a new formula set needs a branch in both.
const std::vector<TopicSetRow> topicSetMenu = {
    {"alle", "Alt blandet"},          {"svag", "Mine svage emner"}, {"el", "Formler – el-lære"},
    {"ma", "Formler – matematik"},    {"tf", "Formler – trefaset"}, {"dc", "Kredsløb – jævnstrøm"},
    {"ac", "Kredsløb – vekselstrøm"},
};

namespace {

void appendOnce(std::vector<std::string>& list, std::string key) {
    if (std::find(list.begin(), list.end(), key) == list.end())
        list.push_back(std::move(key));
}

// Every topic key whatever the policy; the catalogue and circuit tables are read-only.
const std::vector<std::string>& allTopicKeys() {
    // The group loop is the outer one, so keys come group by group whatever order the catalogue
    // has. Formulas of one category give a single key, placed where the first of them stands.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list;
        for (const char* group : {groupElLaere, groupTrefaset, groupMatematik})
            for (const FormulaEntry& entry : formulaCatalogue())
                if (entry.group == group)
                    appendOnce(list, formulaCategory(entry));
        for (const char* kind : {"dc", "ac"})
            for (const std::string& title : circuitExerciseTitles(kind))
                appendOnce(list, std::string("circ:") + kind + "|" + title);
        return list;
    }();
    return keys;
}

// The name after "|" of a "sub:" or "circ:" key.
std::string topicName(const std::string& key) {
    const std::size_t bar = key.find('|');
    return bar == std::string::npos ? std::string() : key.substr(bar + 1);
}

// True when a topic of another prefix carries the same name ("sub:El-lære|Kompensering" and
// "circ:ac|Kompensering"), so the bare name alone would not tell them apart.
bool nameShared(const std::string& key) {
    const std::string name = topicName(key);
    const std::string prefix = key.substr(0, key.find(':'));
    // Only the part before the colon is compared, so a name used by both "circ:dc|" and "circ:ac|"
    // does not count as shared.
    return std::any_of(allTopicKeys().begin(), allTopicKeys().end(), [&](const std::string& k) {
        return topicName(k) == name && k.substr(0, k.find(':')) != prefix;
    });
}

} // namespace

std::vector<std::string> topicKeys() {
    // The policy is asked afresh on every call. Only areas that list content can close a topic;
    // with none of them locked, as mostly, every topic is open and no topic need be asked about.
    const std::vector<FeatureArea>& areas = featureAreas();
    const bool anyClosed = std::any_of(areas.begin(), areas.end(), [](const FeatureArea& area) {
        return !area.contentKeys.empty() && isFeatureLocked(area.id);
    });
    // A copy, because the cached list must stay complete for the next call, when the policy may be
    // another.
    std::vector<std::string> keys = allTopicKeys();
    if (anyClosed)
        std::erase_if(keys, [](const std::string& k) { return !contentUnlocked(k); });
    return keys;
}

bool topicSetAvailable(const std::string& key) {
    if (key == "alle" || key == "svag")
        return true;
    if (contains(key, ":"))
        return contentUnlocked(key);
    // The closing bar makes the whole group name match, not just its beginning. "dc" becomes
    // "circ:dc|"; an unknown set key lands in the same branch, matches no topic and so counts as
    // unavailable.
    std::string prefix;
    if (key == "el")
        prefix = std::string("sub:") + groupElLaere + "|";
    else if (key == "tf")
        prefix = std::string("sub:") + groupTrefaset + "|";
    else if (key == "ma")
        prefix = std::string("sub:") + groupMatematik + "|";
    else
        prefix = "circ:" + key + "|";
    const std::vector<std::string> keys = topicKeys();
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string& k) { return startsWith(k, prefix); });
}

std::string topicSetLabel(const std::string& key) {
    for (const TopicSetRow& row : topicSetMenu)
        if (row.key == key)
            return row.label;
    // The menu is searched first, so a colon here means a single topic. Anything else is echoed
    // escaped, since the label goes straight into the worksheet's HTML.
    if (contains(key, ":"))
        return topicLabel(key, true);
    return htmlAttrEscape(key);
}

std::string topicGroupLabel(const std::string& key) {
    std::string set;
    if (startsWith(key, std::string("sub:") + groupElLaere + "|"))
        set = "el";
    else if (startsWith(key, std::string("sub:") + groupTrefaset + "|"))
        set = "tf";
    else if (startsWith(key, std::string("sub:") + groupMatematik + "|"))
        set = "ma";
    else if (startsWith(key, "circ:dc|"))
        set = "dc";
    else if (startsWith(key, "circ:ac|"))
        set = "ac";
    for (const TopicSetRow& row : topicSetMenu)
        if (!set.empty() && row.key == set)
            return row.label;
    return {};
}

std::string topicLabel(const std::string& key, bool plain) {
    // "circ:ac|Kompensering" splits into prefix "circ", first "ac" and second "Kompensering". Only
    // second is escaped here, as first is compared but not printed.
    const std::size_t colon = key.find(':');
    const std::string prefix = colon == std::string::npos ? key : key.substr(0, colon);
    const std::string rest = colon == std::string::npos ? key : key.substr(colon + 1);
    const std::size_t bar = rest.find('|');
    const std::string first = bar == std::string::npos ? rest : rest.substr(0, bar);
    const std::string second =
        htmlAttrEscape(bar == std::string::npos ? std::string() : rest.substr(bar + 1));

    if (prefix == "sub") {
        if (plain)
            return nameShared(key) ? second + " (formler)" : second;
        const char* word = first == groupElLaere    ? "el-lære"
                           : first == groupTrefaset ? "trefaset"
                                                    : "matematik";
        return second + " <span class=\"crumb\">(" + word + ")</span>";
    }
    if (prefix == "tekst") {
        // An id that the registry does not hold, as old statistics may bring, is shown as its own
        // escaped text.
        std::string name = htmlAttrEscape(rest);
        for (const TekstEntry& entry : tekstRegistry())
            if (entry.id == rest)
                name = entry.title;
        return plain ? name : "Tekstopgave: " + name;
    }
    if (plain)
        return nameShared(key) ? second + " (kredsløb)" : second;
    return std::string("Kredsløb ") + (first == "dc" ? "(jævnstrøm)" : "(vekselstrøm)") + ": " +
           second;
}

} // namespace fl

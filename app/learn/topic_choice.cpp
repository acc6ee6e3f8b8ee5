#include "learn/topic_choice.h"

#include "catalogue/formula_names.h"
#include "core/text_util.h"
#include "learn/topics.h"
#include "theme/theme.h"

namespace app {

namespace {

// The labels come HTML-escaped for sheets; an item text is plain.
QString itemText(const std::string& html) {
    return toQ(fl::replaceAll(fl::replaceAll(fl::replaceAll(html, "&lt;", "<"), "&quot;", "\""),
                              "&amp;", "&"));
}

} // namespace

TopicBox::TopicBox(QWidget* parent) : ChoiceBox(parent) {}

QString TopicBox::closedText() const {
    return currentText().trimmed();
}

void addTopicItems(QComboBox* box, const std::string& prefix) {
    for (const std::string& key : fl::topicKeys())
        if (fl::startsWith(key, prefix))
            box->addItem(QStringLiteral("   ") + itemText(fl::topicLabel(key, true)), toQ(key));
}

void fillTopicChoice(QComboBox* box, const std::string& currentKey) {
    box->clear();
    box->addItem(QStringLiteral("Alt blandet"), QStringLiteral("alle"));
    box->addItem(QStringLiteral("Mine svage emner"), QStringLiteral("svag"));
    // Each set is followed by its own single topics, indented under it.
    const std::pair<const char*, std::string> sets[] = {
        {"el", std::string("sub:") + fl::groupElLaere + "|"},
        {"tf", std::string("sub:") + fl::groupTrefaset + "|"},
        {"ma", std::string("sub:") + fl::groupMatematik + "|"},
        {"dc", "circ:dc|"},
        {"ac", "circ:ac|"},
    };
    for (const auto& [set, prefix] : sets) {
        if (!fl::topicSetAvailable(set))
            continue;
        box->addItem(itemText(fl::topicSetLabel(set)), QString::fromLatin1(set));
        addTopicItems(box, prefix);
    }
    // Whole names: the bar the box stands in wraps rather than widen the page.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int index = box->findData(toQ(currentKey), Qt::UserRole, Qt::MatchExactly);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

std::vector<CalcGiven> calcGivens(const std::vector<fl::TekstGiven>& givens) {
    std::vector<CalcGiven> out;
    for (const fl::TekstGiven& g : givens)
        out.push_back(CalcGiven{g.symbol, g.value, g.unit});
    return out;
}

} // namespace app

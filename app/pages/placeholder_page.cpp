/*
 * Builds a page of one card, with a title and a notice, for an id it is given, and looks up the
 * plain title of such an id.
 */
#include "pages/placeholder_page.h"

#include <QRegularExpression>

#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"
#include "core/quantity.h"
#include "theme/theme.h"
#include "widgets/card.h"

namespace app {

QString plainPageTitle(const std::string& id) {
    std::string title;
    if (const fl::SearchEntry* entry = fl::findSearchEntry(id))
        title = entry->title;
    else if (const fl::FormulaEntry* formula = fl::findFormula(id))
        title = formula->title;
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    return toQ(fl::subscripts(title)).remove(tag);
}

PlaceholderPage::PlaceholderPage(PageHost*, const std::string& pageId) : Page(nullptr), id(pageId) {
    QString title = plainPageTitle(id);
    // An id that neither lookup gives a title for is shown as it stands, so the heading is not
    // blank.
    if (title.isEmpty())
        title = toQ(id);
    Card* card = addCard();
    card->addCrumb(fl::findFormula(id) ? QStringLiteral("Formel") : QStringLiteral("Side"));
    // Removing tags can leave a lone "<", as in "I < 5", which would otherwise be read as markup.
    card->addHeading(title.toHtmlEscaped());
    card->addLabel(QStringLiteral("Denne side er ikke færdig endnu. Den kommer med en senere "
                                  "udgave af programmet."),
                   nullptr);
}

} // namespace app

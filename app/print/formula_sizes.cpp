/*
 * Works out smaller sizes for formulas too wide in a laid-out document, then writes them into the
 * picture names in the HTML. The size map links the two steps and carries each formula's last size
 * into the next pass.
 */
#include "print/formula_sizes.h"

#include <algorithm>
#include <cmath>

#include <QString>
#include <QTextDocument>

#include "sheet/formula_split.h"
#include "sheet/sheet_pictures.h"

namespace app {

bool shrinkFormulasPast(QTextDocument* document, double width,
                        const std::vector<fl::NodePtr>& formulas,
                        const std::map<int, std::string>& skip, std::map<int, double>& sizes) {
    const RunningText running = sheetRunningText(document->defaultFont());
    bool changed = false;
    for (const FormulaPast& past : formulasPast(document, width)) {
        // A negative index casts to a huge number and is skipped too; a positive width shown keeps
        // the division below valid.
        if (std::size_t(past.index) >= formulas.size() || skip.count(past.index) || past.shown <= 0)
            continue;
        const double size = past.text >= 1 ? past.text : kFormulaSize;
        const double least =
            leastReadableScale(formulas[std::size_t(past.index)], size, running) * size;
        const auto it = sizes.find(past.index);
        const double now = it == sizes.end() ? size : it->second;
        // Letters are drawn in whole pixels, so a smaller size is a whole pixel smaller; what is
        // still too wide is set smaller again on the next pass, down to the least.
        const double next = std::max(std::ceil(least - 0.01),
                                     std::floor(std::min(now * past.room / past.shown, now - 1)));
        // With now 16, room 300, shown 400 and least 9.6, next is max(10, min(12, 15)) = 12. At
        // the least size nothing changes, so repeated passes settle.
        if (next < now - 0.01) {
            sizes[past.index] = next;
            changed = true;
        }
    }
    return changed;
}

std::string withFormulaSizes(std::string html, const std::map<int, double>& sizes) {
    for (const auto& [index, size] : sizes) {
        // The closing quote keeps m:1 from matching m:12 or a name already sized.
        const std::string whole = "src=\"m:" + std::to_string(index) + "\"";
        const std::string sized = "src=\"m:" + std::to_string(index) + "@" +
                                  QString::number(size, 'f', 1).toStdString() + "\"";
        for (std::size_t at = html.find(whole); at != std::string::npos;
             at = html.find(whole, at + sized.size()))
            html.replace(at, whole.size(), sized);
    }
    return html;
}

} // namespace app

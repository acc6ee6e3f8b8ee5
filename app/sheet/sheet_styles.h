#pragma once

// The sheet style sheet resolved before Qt sees it. Qt's rich-text parser matches every rule of
// a document's default style sheet against every element and all of its ancestors, which costs
// more than laying the sheet out; the sheet view hands it the styles already resolved instead.

#include <optional>

#include <QString>
#include <QStringView>

namespace app {

// The rules of a style sheet that can apply to the HTML, in their order: a rule goes when each of
// its selectors asks for a class that no tag of the HTML carries. A style sheet with at-rules or
// comments comes back whole.
QString usedStyleRules(const QString& css, QStringView html);

// The HTML with the declarations the style sheet gives each element written into the element as
// a leading style attribute, in the order and with the background quirk of Qt's own matching,
// so that Qt builds the same document from it without a style sheet; the class attributes, which
// only a style sheet reads, are left out. Kept short, since Qt parses every style attribute
// anew: a declaration that gives an element what it starts with anyway is left out, and the
// written declarations go in front of the element's own style attribute where that builds the
// same. Nothing when the style sheet or the HTML holds what
// this pass does not model (selectors other than element names, classes and descendants;
// comments, style elements, unknown or misnested tags).
std::optional<QString> inlineStyleRules(const QString& css, QStringView html);

} // namespace app

#include "sheet/sheet_styles.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <QHash>
#include <QList>
#include <QStringList>

namespace app {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_';
}

// Every class word in the HTML, lower-cased. Reads generously: anything after a "class" that
// looks like a value counts, which can only keep a rule too many.
std::set<QString> classWords(QStringView html) {
    std::set<QString> words;
    for (qsizetype at = html.indexOf(u"class", 0, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(u"class", at + 5, Qt::CaseInsensitive)) {
        qsizetype pos = at + 5;
        while (pos < html.size() && html[pos].isSpace())
            ++pos;
        if (pos >= html.size() || html[pos] != u'=')
            continue;
        ++pos;
        while (pos < html.size() && html[pos].isSpace())
            ++pos;
        if (pos >= html.size())
            break;
        qsizetype end = pos;
        if (html[pos] == u'"' || html[pos] == u'\'') {
            const qsizetype close = html.indexOf(html[pos], pos + 1);
            end = close < 0 ? html.size() : close;
            ++pos;
        } else {
            while (end < html.size() && !html[end].isSpace() && html[end] != u'>')
                ++end;
        }
        for (const QStringView word : html.mid(pos, end - pos).split(u' ', Qt::SkipEmptyParts))
            words.insert(word.trimmed().toString().toLower());
    }
    return words;
}

// Whether every class a selector asks for is among the words; attribute selectors count as
// always possible.
bool selectorCanMatch(QStringView selector, const std::set<QString>& words) {
    if (selector.contains(u'['))
        return true;
    for (qsizetype dot = selector.indexOf(u'.'); dot >= 0; dot = selector.indexOf(u'.', dot + 1)) {
        qsizetype end = dot + 1;
        while (end < selector.size() && isNameChar(selector[end]))
            ++end;
        if (!words.count(selector.mid(dot + 1, end - dot - 1).toString().toLower()))
            return false;
    }
    return true;
}

struct Compound {
    QString element; // empty: any element
    QStringList classes;
};

struct Selector {
    std::vector<Compound> parts; // left to right, joined by descendant combinators
    int specificity = 0;         // as Qt counts it: 0x10 a class, 1 an element name
};

struct Rule {
    std::vector<Selector> selectors;
    QStringList declarations;
    QStringList inherited; // those Qt hands on to descendants, in order
};

// The properties whose declarations Qt's parser repeats on every descendant of a matched
// element (in front of the descendant's own, each ancestor's in reverse order).
bool handedOn(const QString& declaration) {
    static const std::set<QString> names = {
        "font",         "font-family",     "font-size",      "font-style",  "font-weight",
        "font-variant", "text-decoration", "text-indent",    "white-space", "list-style-type",
        "list-style",   "text-align",      "text-transform", "line-height"};
    return names.count(declaration.section(u':', 0, 0).trimmed().toLower()) > 0;
}

// What Qt's parser declares for an element itself, before the style sheet's declarations.
QStringList standardDeclarations(const QString& name, bool link) {
    static const std::map<QString, QStringList> table = {
        {"b", {"font-weight:bold"}},
        {"strong", {"font-weight:bold"}},
        {"h1", {"font-weight:bold", "font-size:xx-large"}},
        {"h2", {"font-weight:bold", "font-size:x-large"}},
        {"h3", {"font-weight:bold", "font-size:large"}},
        {"h4", {"font-weight:bold", "font-size:medium"}},
        {"h5", {"font-weight:bold", "font-size:small"}},
        {"th", {"font-weight:bold", "text-align:center"}},
        {"big", {"font-size:large"}},
        {"small", {"font-size:small"}},
        {"center", {"text-align:center"}},
        {"td", {"text-align:left"}},
        {"s", {"text-decoration:line-through"}},
        {"u", {"text-decoration:underline"}},
        {"em", {"font-style:italic"}},
        {"i", {"font-style:italic"}},
        {"sub", {"vertical-align:sub"}},
        {"sup", {"vertical-align:super"}},
        {"br", {"white-space:pre-wrap"}},
        {"nobr", {"white-space:nowrap"}},
    };
    if (name == QLatin1String("a"))
        return link ? QStringList{"color:palette(link)", "text-decoration:underline"}
                    : QStringList();
    const auto it = table.find(name);
    return it == table.end() ? QStringList() : it->second;
}

// The text properties an element's children start with, by property name: only those known
// for certain, each as its declaration's value.
using TextState = std::map<QString, QString>;

// What an element gets from the sheet: its style attribute and what it hands on.
struct Resolved {
    QString style;
    QStringList inherited;
    TextState state; // what its children start with
};

struct ParsedSheet {
    bool modelled = false;
    std::vector<Rule> rules;
    // By the element's chain of names and classes from the root: sheets repeat the same few
    // chains, and matching every selector against each costs more than Qt's own parsing.
    QHash<QString, Resolved> resolved;
    // The own style attributes met, numbered for the chains: the text itself would lengthen
    // the chain of every element inside.
    QHash<QString, int> ownStyles;
};

std::optional<Selector> parseSelector(QStringView text) {
    Selector selector;
    for (const QStringView word : text.split(u' ', Qt::SkipEmptyParts)) {
        Compound part;
        const QList<QStringView> pieces = word.split(u'.');
        part.element = pieces.front().toString().toLower();
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            if (pieces[i].isEmpty())
                return std::nullopt;
            part.classes << pieces[i].toString();
        }
        for (const QStringView piece : pieces)
            for (const QChar c : piece)
                if (!isNameChar(c))
                    return std::nullopt;
        selector.specificity += (part.element.isEmpty() ? 0 : 1) + 0x10 * int(part.classes.size());
        selector.parts.push_back(std::move(part));
    }
    if (selector.parts.empty())
        return std::nullopt;
    return selector;
}

// A value with the blanks after its commas left out, outside strings ("a", b for "a",b).
QString tightList(QStringView value) {
    QString out;
    out.reserve(value.size());
    QChar quote;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quote.isNull() && (c == u'"' || c == u'\''))
            quote = c;
        else if (c == quote)
            quote = QChar();
        out += c;
        if (c == u',' && quote.isNull())
            while (i + 1 < value.size() && value[i + 1] == u' ')
                ++i;
    }
    return out;
}

ParsedSheet parseSheet(const QString& css) {
    ParsedSheet sheet;
    if (css.contains(u'@') || css.contains(QLatin1String("/*")) || css.contains(u'\'') ||
        css.contains(u'!') || css.contains(u'\\'))
        return sheet;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = css.indexOf(u'{', pos);
        if (open < 0)
            break;
        const qsizetype close = css.indexOf(u'}', open);
        if (close < 0)
            return sheet;
        Rule rule;
        for (const QStringView text : QStringView(css).mid(pos, open - pos).split(u',')) {
            const QString flat = text.toString().simplified();
            std::optional<Selector> selector = parseSelector(flat);
            if (!selector)
                return sheet;
            rule.selectors.push_back(std::move(*selector));
        }
        for (const QStringView text :
             QStringView(css).mid(open + 1, close - open - 1).split(u';', Qt::SkipEmptyParts)) {
            const QStringView trimmed = text.trimmed();
            if (trimmed.isEmpty())
                continue;
            // As short as Qt reads it: each character of a style attribute is scanned again for
            // every element that carries it.
            const qsizetype colon = trimmed.indexOf(u':');
            const QString declaration = colon < 0
                                            ? trimmed.toString()
                                            : trimmed.left(colon).trimmed().toString() + u':' +
                                                  tightList(trimmed.mid(colon + 1).trimmed());
            if (declaration.count(u'"') % 2 != 0) // a ";" inside a string
                return sheet;
            if (handedOn(declaration))
                rule.inherited << declaration;
            rule.declarations << declaration;
        }
        sheet.rules.push_back(std::move(rule));
        pos = close + 1;
    }
    if (!QStringView(css).mid(pos).trimmed().isEmpty())
        return sheet;
    // Qt orders matches by specificity * 0x100 + rule index: beyond 255 rules that breaks.
    sheet.modelled = sheet.rules.size() < 0x100;
    return sheet;
}

ParsedSheet& parsedSheet(const QString& css) {
    // The sheet changes only with the theme and the text size.
    thread_local bool ready = false;
    thread_local QString lastCss;
    thread_local ParsedSheet last;
    if (!ready || css != lastCss) {
        last = parseSheet(css);
        lastCss = css;
        ready = true;
    }
    return last;
}

struct Element {
    QString chain; // names and classes from the root down to this element, "<" before each
    QString name;
    QStringList classes;
    QStringList inherited; // of its own rules, handed on to its descendants
    bool aligned = false;  // has an align attribute
    int styles = 0;        // style attributes of its own
    QString ownStyle;      // the value of the last
};

// Removes each declaration that a later one of the same property replaces outright, so Qt
// parses short style attributes. Font sizes count only in points or pixels: a keyword sets a
// size step of its own and a relative size builds on the size before it.
void dropOverridden(QStringList& declarations) {
    static const std::set<QString> replacing = {
        "font-family", "font-style",    "font-weight",  "text-align",    "white-space",
        "font-size",   "margin-top",    "margin-right", "margin-bottom", "margin-left",
        "padding-top", "padding-right", "padding-left", "padding-bottom"};
    std::set<QString> later; // properties set again further on
    for (qsizetype i = declarations.size(); i-- > 0;) {
        const QString& declaration = declarations[i];
        const qsizetype colon = declaration.indexOf(u':');
        const QString name = declaration.left(colon).trimmed().toLower();
        if (!replacing.count(name))
            continue;
        const QString value = declaration.mid(colon + 1).trimmed().toLower();
        if (name == QLatin1String("font-size") && !value.endsWith(QLatin1String("pt")) &&
            !value.endsWith(QLatin1String("px")))
            continue;
        if (later.count(name))
            declarations.removeAt(i);
        else
            later.insert(name);
    }
}

std::pair<QString, QString> nameAndValue(const QString& declaration) {
    const qsizetype colon = declaration.indexOf(u':');
    return {declaration.left(colon).trimmed().toLower(),
            declaration.mid(colon + 1).trimmed().toLower()};
}

qsizetype countOf(const QStringList& declarations, const QString& name) {
    return std::count_if(declarations.begin(), declarations.end(),
                         [&](const QString& d) { return nameAndValue(d).first == name; });
}

// Qt gives an element its tag's own declarations before its style attribute: one that the
// attribute sets once, to the same value, changes nothing ("text-align: left" on a cell).
void dropStandardRepeats(QStringList& declarations, const QStringList& standard) {
    static const std::set<QString> settled = {"text-align", "vertical-align", "font-weight",
                                              "font-style", "white-space"};
    for (const QString& own : standard) {
        const auto [name, value] = nameAndValue(own);
        if (!settled.count(name) || countOf(declarations, name) != 1)
            continue;
        declarations.removeIf(
            [&](const QString& d) { return nameAndValue(d) == nameAndValue(own); });
    }
}

// The four paddings of a cell in pixels as one declaration, which Qt reads as the four.
void joinPaddings(QStringList& declarations) {
    static const QString sides[] = {"padding-top", "padding-right", "padding-bottom",
                                    "padding-left"};
    QStringList values;
    for (const QString& side : sides) {
        const auto it =
            std::find_if(declarations.begin(), declarations.end(),
                         [&](const QString& d) { return nameAndValue(d).first == side; });
        if (it == declarations.end() || countOf(declarations, side) != 1)
            return;
        const QString value = nameAndValue(*it).second;
        if (!value.endsWith(QLatin1String("px")) && value != QLatin1String("0"))
            return;
        values << value;
    }
    if (countOf(declarations, QStringLiteral("padding")) != 0)
        return;
    // As short as CSS writes it: a side left out is its opposite's.
    if (values[3] == values[1]) {
        values.removeLast();
        if (values[2] == values[0]) {
            values.removeLast();
            if (values[1] == values[0])
                values.removeLast();
        }
    }
    qsizetype last = 0;
    for (qsizetype i = 0; i < declarations.size(); ++i)
        if (nameAndValue(declarations[i]).first.startsWith(QLatin1String("padding-")))
            last = i;
    declarations.insert(last + 1, QLatin1String("padding:") + values.join(u' '));
    declarations.removeIf([](const QString& d) {
        return nameAndValue(d).first.startsWith(QLatin1String("padding-"));
    });
}

// Qt's parser starts every element with its parent's text format, and the sheet's rules hand
// the same fonts and colours on down the tree, so most elements would repeat their parent's
// values. Those repeats go: Qt builds the same document from fewer declarations, and only where
// a value is absolute.
enum class TagText {
    Plain,   // starts with its parent's text format and its tag's standard declarations
    Own,     // sets fonts or colours of its own through its tag: not thinned
    Passing, // holds no text of its own: what it sets reaches only its cells
};

TagText tagText(const QString& name) {
    // A link's colour, a heading's size step, code's fixed pitch, font's attributes.
    static const std::set<QString> own = {"a",  "font", "code", "tt",  "h1",    "h2", "h3",
                                          "h4", "h5",   "h6",   "big", "small", "pre"};
    if (own.count(name))
        return TagText::Own;
    if (name == QLatin1String("tr") || name == QLatin1String("tbody") ||
        name == QLatin1String("thead"))
        return TagText::Passing;
    return TagText::Plain;
}

bool textProperty(const QString& name) {
    static const std::set<QString> names = {"font-family", "font-size", "font-style", "font-weight",
                                            "color"};
    return names.count(name) > 0;
}

// The properties whose values an element's children start with, so that the element need not
// repeat them: the text format and the alignment of the blocks inside.
bool tracked(const QString& name) {
    return textProperty(name) || name == QLatin1String("text-align");
}

// A value that means the same whatever the parent's: a font size in points or pixels.
bool absoluteValue(const QString& name, const QString& value) {
    return name != QLatin1String("font-size") || value.endsWith(QLatin1String("pt")) ||
           value.endsWith(QLatin1String("px"));
}

// Drops the declarations that give an element what it already has from its parent, and
// returns what its children start with.
TextState dropInheritedRepeats(QStringList& declarations, TextState state, const QString& tag) {
    const TagText kind = tagText(tag);
    if (kind == TagText::Own)
        return {}; // what its children start with is not modelled
    if (kind == TagText::Passing) {
        // Qt hands a table's alignment to none of its rows.
        state.erase(QStringLiteral("text-align"));
        // A row's cells start from its format, then set again what the sheet gives them: the
        // row's own text properties reach nothing Qt shows, as long as they leave the cells
        // the same start.
        const bool absolute = std::all_of(declarations.begin(), declarations.end(), [](auto& d) {
            const auto [name, value] = nameAndValue(d);
            return name != QLatin1String("font") &&
                   (!textProperty(name) || absoluteValue(name, value));
        });
        if (absolute) {
            declarations.removeIf(
                [](const QString& d) { return textProperty(nameAndValue(d).first); });
            for (const QString& d : declarations)
                if (nameAndValue(d).first == QLatin1String("text-align"))
                    state[QStringLiteral("text-align")] = d.mid(d.indexOf(u':') + 1).trimmed();
            return state;
        }
    }
    for (const QString& standard : standardDeclarations(tag, false)) {
        const qsizetype colon = standard.indexOf(u':');
        if (tracked(standard.left(colon)))
            state[standard.left(colon)] = standard.mid(colon + 1);
    }
    for (qsizetype i = 0; i < declarations.size();) {
        const QString& declaration = declarations[i];
        const qsizetype colon = declaration.indexOf(u':');
        const QString name = declaration.left(colon).trimmed().toLower();
        const QString value = declaration.mid(colon + 1).trimmed();
        if (name == QLatin1String("font")) {
            for (auto it = state.begin(); it != state.end();)
                it = it->first.startsWith(QLatin1String("font")) ? state.erase(it) : std::next(it);
        } else if (tracked(name)) {
            if (!absoluteValue(name, value)) {
                state.erase(name);
            } else if (state.count(name) && state[name] == value) {
                declarations.removeAt(i);
                continue;
            } else {
                state[name] = value;
            }
        }
        ++i;
    }
    return state;
}

// What the element's own style attribute, which Qt applies after the written one, leaves its
// children with.
TextState afterOwnStyle(TextState state, const QString& own) {
    if (own.contains(u'"') || own.contains(u'\'') || own.contains(u'\\') ||
        own.contains(QLatin1String("/*")) || own.contains(u'!') || own.contains(u'&'))
        return {};
    for (const QStringView text : QStringView(own).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = text.indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = text.left(colon).trimmed().toString().toLower();
        const QString value = text.mid(colon + 1).trimmed().toString();
        if (name == QLatin1String("font"))
            return {};
        if (!tracked(name))
            continue;
        if (absoluteValue(name, value))
            state[name] = value;
        else
            state.erase(name);
    }
    return state;
}

bool compoundMatches(const Compound& part, const Element& element) {
    if (!part.element.isEmpty() && part.element != element.name)
        return false;
    for (const QString& word : part.classes)
        if (!element.classes.contains(word))
            return false;
    return true;
}

// Right to left, each earlier part on the nearest ancestor that has it.
bool selectorMatches(const Selector& selector, const std::vector<Element>& stack) {
    std::size_t at = stack.size() - 1;
    if (!compoundMatches(selector.parts.back(), stack[at]))
        return false;
    for (std::size_t i = selector.parts.size() - 1; i-- > 0;) {
        do {
            if (at == 0)
                return false;
            --at;
        } while (!compoundMatches(selector.parts[i], stack[at]));
    }
    return true;
}

// The tags Qt's parser knows and this pass models; anything else leaves the HTML to Qt.
bool knownTag(const QString& name) {
    // Met once per element of a long sheet: compared in place, without a lookup structure.
    static constexpr QLatin1String names[] = {
        QLatin1String("a"),     QLatin1String("b"),      QLatin1String("big"),
        QLatin1String("br"),    QLatin1String("center"), QLatin1String("code"),
        QLatin1String("div"),   QLatin1String("em"),     QLatin1String("font"),
        QLatin1String("h1"),    QLatin1String("h2"),     QLatin1String("h3"),
        QLatin1String("h4"),    QLatin1String("h5"),     QLatin1String("h6"),
        QLatin1String("i"),     QLatin1String("img"),    QLatin1String("nobr"),
        QLatin1String("p"),     QLatin1String("s"),      QLatin1String("small"),
        QLatin1String("span"),  QLatin1String("strong"), QLatin1String("sub"),
        QLatin1String("sup"),   QLatin1String("table"),  QLatin1String("tbody"),
        QLatin1String("td"),    QLatin1String("th"),     QLatin1String("thead"),
        QLatin1String("tr"),    QLatin1String("tt"),     QLatin1String("u")};
    return std::any_of(std::begin(names), std::end(names),
                       [&name](QLatin1String known) { return name == known; });
}

bool isVoid(const QString& name) {
    return name == QLatin1String("img") || name == QLatin1String("br");
}

// Whether Qt's parser would hang the element somewhere else than inside the open one.
bool misplaced(const QString& name, const std::vector<Element>& stack) {
    const QString parent = stack.empty() ? QString() : stack.back().name;
    if (name == QLatin1String("td") || name == QLatin1String("th"))
        return parent != QLatin1String("tr");
    if (name == QLatin1String("tr"))
        return parent != QLatin1String("table") && parent != QLatin1String("tbody") &&
               parent != QLatin1String("thead");
    if (name == QLatin1String("tbody") || name == QLatin1String("thead"))
        return parent != QLatin1String("table");
    if (name == QLatin1String("p"))
        return std::any_of(stack.begin(), stack.end(),
                           [](const Element& e) { return e.name == QLatin1String("p"); });
    return false;
}

// Where an unquoted word of a tag ends, as Qt's parser reads it.
qsizetype wordEnd(QStringView html, qsizetype at) {
    for (; at < html.size(); ++at) {
        const QChar c = html[at];
        if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() ||
            (c == u'/' && at + 1 < html.size() && html[at + 1] == u'>'))
            break;
    }
    return at;
}

// The declarations the sheet gives the innermost element of the stack, as Qt orders them.
Resolved resolve(const ParsedSheet& sheet, const std::vector<Element>& stack, bool link) {
    Resolved resolved;
    // Qt takes a rule once for each selector that matches, weighed by the selector's
    // specificity and the rule's place in the sheet, and sorts by that weight.
    std::vector<std::pair<int, const Rule*>> matches;
    for (std::size_t r = 0; r < sheet.rules.size(); ++r)
        for (const Selector& selector : sheet.rules[r].selectors)
            if (selectorMatches(selector, stack))
                matches.emplace_back(selector.specificity * 0x100 + int(r), &sheet.rules[r]);
    std::sort(matches.begin(), matches.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
    // Qt's order: what each ancestor hands on (the farthest first, each reversed), the
    // element's standard declarations, then its own from the sheet.
    QStringList declarations;
    for (std::size_t i = 0; i + 1 < stack.size(); ++i)
        for (qsizetype k = stack[i].inherited.size(); k-- > 0;)
            declarations << stack[i].inherited[k];
    declarations << standardDeclarations(stack.back().name, link);
    for (const auto& [weight, rule] : matches) {
        declarations << rule->declarations;
        resolved.inherited << rule->inherited;
    }
    dropOverridden(declarations);
    TextState parent;
    if (stack.size() >= 2)
        parent = sheet.resolved.value(stack[stack.size() - 2].chain).state;
    resolved.state = dropInheritedRepeats(declarations, std::move(parent), stack.back().name);
    dropStandardRepeats(declarations, standardDeclarations(stack.back().name, link));
    joinPaddings(declarations);
    // Its own style attributes come after these.
    if (stack.back().styles > 1)
        resolved.state.clear();
    else if (stack.back().styles == 1)
        resolved.state = afterOwnStyle(std::move(resolved.state), stack.back().ownStyle);
    // An align attribute sets the alignment another way than the style does.
    if (stack.back().aligned)
        resolved.state.erase(QStringLiteral("text-align"));
    resolved.style = declarations.join(u';');
    return resolved;
}

} // namespace

QString usedStyleRules(const QString& css, QStringView html) {
    if (css.contains(u'@') || css.contains(QLatin1String("/*")))
        return css;
    const std::set<QString> words = classWords(html);
    QString out;
    out.reserve(css.size());
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = css.indexOf(u'{', pos);
        if (open < 0)
            break;
        qsizetype close = css.indexOf(u'}', open);
        close = close < 0 ? css.size() : close + 1;
        const QStringView selectors = QStringView(css).mid(pos, open - pos);
        bool used = false;
        for (const QStringView selector : selectors.split(u','))
            used = used || selectorCanMatch(selector, words);
        if (used) {
            out += QStringView(css).mid(pos, close - pos).trimmed();
            out += u'\n';
        }
        pos = close;
    }
    return out;
}

namespace {

std::optional<QString> inlineRules(const QString& css, QStringView html);

} // namespace

std::optional<QString> inlineStyleRules(const QString& css, QStringView html) {
    // A sheet shown again for a refresh that changed nothing of it is written the same.
    thread_local QString lastCss;
    thread_local QString lastHtml;
    thread_local std::optional<QString> lastOut;
    if (html == lastHtml && css == lastCss)
        return lastOut;
    lastOut = inlineRules(css, html);
    lastCss = css;
    lastHtml = html.toString();
    return lastOut;
}

namespace {

struct Attribute {
    QStringView key;
    QStringView value;
    qsizetype from = 0; // the blank before it
    qsizetype to = 0;   // just after its value
};

// The HTML attributes that set what a style property does; Qt applies the attributes of a tag
// in their order, the style attributes among them.
bool setsProperty(QStringView name, const QString& property) {
    const QString key = name.toString().toLower();
    static const std::set<QString> inert = {"class", "href",    "name",    "src",  "alt",
                                            "title", "colspan", "rowspan", "type", "id"};
    if (inert.count(key))
        return false;
    if (key == QLatin1String("align"))
        return property == QLatin1String("text-align");
    if (key == QLatin1String("valign"))
        return property == QLatin1String("vertical-align");
    if (key == QLatin1String("bgcolor") || key == QLatin1String("background"))
        return property.startsWith(QLatin1String("background"));
    if (key == QLatin1String("border") || key == QLatin1String("bordercolor"))
        return property.startsWith(QLatin1String("border"));
    if (key == QLatin1String("cellpadding"))
        return property.startsWith(QLatin1String("padding"));
    if (key == QLatin1String("cellspacing"))
        return property.startsWith(QLatin1String("border"));
    if (key == QLatin1String("width") || key == QLatin1String("height"))
        return property == key;
    return true; // not known: anything
}

QStringList propertyNames(QStringView declarations) {
    QStringList names;
    for (const QStringView d : declarations.split(u';', Qt::SkipEmptyParts))
        names << d.left(d.indexOf(u':')).trimmed().toString().toLower();
    return names;
}

// The element's own style attribute, when the written declarations can go in front of it in
// one attribute and Qt builds the same from it: no attribute between sets what they set, and
// neither holds what Qt reads per attribute rather than per declaration (a shorthand, a
// property both set, a cell's borders, which each style attribute of a cell sets afresh).
const Attribute* joinableStyle(const QString& element, const QString& style,
                               const std::vector<Attribute>& attributes) {
    const auto isStyle = [](const Attribute& a) {
        return a.key.compare(u"style", Qt::CaseInsensitive) == 0;
    };
    const auto own = std::find_if(attributes.begin(), attributes.end(), isStyle);
    if (own == attributes.end() || std::count_if(own, attributes.end(), isStyle) != 1)
        return nullptr;
    for (const QChar c : own->value)
        if (c == u'\'' || c == u'&' || c == u'\\' || c == u'!' || c == u'/' || c == u'<')
            return nullptr;
    const QStringList written = propertyNames(style);
    const QStringList theirs = propertyNames(own->value);
    const bool cell = element == QLatin1String("td") || element == QLatin1String("th");
    for (const QString& name : written) {
        if (theirs.contains(name) || name == QLatin1String("font") ||
            name == QLatin1String("background") ||
            (cell && name.startsWith(QLatin1String("border"))))
            return nullptr;
        for (auto a = attributes.begin(); a != own; ++a)
            if (setsProperty(a->key, name))
                return nullptr;
    }
    for (const QString& name : theirs)
        if (name == QLatin1String("font") || name == QLatin1String("background"))
            return nullptr;
    return &*own;
}

std::optional<QString> inlineRules(const QString& css, QStringView html) {
    ParsedSheet& sheet = parsedSheet(css);
    if (sheet.resolved.size() > 4096) {
        sheet.resolved.clear();
        sheet.ownStyles.clear();
    }
    if (!sheet.modelled)
        return std::nullopt;
    QString out;
    out.reserve(html.size() * 2);
    std::vector<Element> stack;
    std::vector<Attribute> attributes; // of the tag being read
    qsizetype copied = 0;
    const qsizetype size = html.size();
    for (qsizetype pos = html.indexOf(u'<'); pos >= 0; pos = html.indexOf(u'<', pos)) {
        ++pos;
        if (pos >= size)
            return std::nullopt;
        if (html[pos] == u'/') {
            const qsizetype end = wordEnd(html, ++pos);
            const QString name = html.mid(pos, end - pos).toString().toLower();
            const qsizetype close = html.indexOf(u'>', end);
            if (close < 0)
                return std::nullopt;
            pos = close + 1;
            // Qt ignores a closing tag that no open element answers (a stray "</div>").
            if (std::none_of(stack.begin(), stack.end(),
                             [&](const Element& e) { return e.name == name; }))
                continue;
            if (stack.back().name != name)
                return std::nullopt;
            stack.pop_back();
            continue;
        }
        const qsizetype nameEnd = wordEnd(html, pos);
        Element element;
        element.name = html.mid(pos, nameEnd - pos).toString().toLower();
        if (!knownTag(element.name) || misplaced(element.name, stack))
            return std::nullopt;
        // The attributes, read as Qt reads them: the class, a link, an alignment and the
        // element's own style matter here.
        bool link = false;
        attributes.clear();
        qsizetype at = nameEnd;
        if (at < size && html[at].isSpace()) {
            for (;;) {
                const qsizetype blank = at;
                while (at < size && html[at].isSpace())
                    ++at;
                if (at >= size || html[at] == u'>' || html[at] == u'/')
                    break;
                const qsizetype keyEnd = wordEnd(html, at);
                if (keyEnd == at || html[at] == u'"' || html[at] == u'\'')
                    return std::nullopt;
                const QStringView key = html.mid(at, keyEnd - at);
                at = keyEnd;
                while (at < size && html[at].isSpace())
                    ++at;
                QStringView value;
                if (at < size && html[at] == u'=') {
                    ++at;
                    while (at < size && html[at].isSpace())
                        ++at;
                    if (at < size && (html[at] == u'"' || html[at] == u'\'')) {
                        const qsizetype end = html.indexOf(html[at], at + 1);
                        if (end < 0)
                            return std::nullopt;
                        value = html.mid(at + 1, end - at - 1);
                        at = end + 1;
                    } else {
                        const qsizetype end = wordEnd(html, at);
                        value = html.mid(at, end - at);
                        at = end;
                    }
                }
                if (key.compare(u"href", Qt::CaseInsensitive) == 0 && !value.isEmpty())
                    link = true;
                if (key.compare(u"align", Qt::CaseInsensitive) == 0)
                    element.aligned = true;
                if (key.compare(u"style", Qt::CaseInsensitive) == 0) {
                    ++element.styles;
                    element.ownStyle = value.toString();
                }
                if (key.compare(u"class", Qt::CaseInsensitive) == 0) {
                    if (value.contains(u'&') || value.contains(u'\\') || value.contains(u'<'))
                        return std::nullopt;
                    element.classes = value.toString().split(u' ', Qt::SkipEmptyParts);
                }
                attributes.push_back({key, value, blank, at});
            }
        }
        const qsizetype close = html.indexOf(u'>', at);
        if (close < 0)
            return std::nullopt;
        const bool closed = html.mid(at, close - at).contains(u'/');

        // Written once into room made for it: the chain grows with the depth.
        const QString classes = element.classes.join(u' ');
        const QString parentChain = stack.empty() ? QString() : stack.back().chain;
        element.chain.reserve(parentChain.size() + element.name.size() + classes.size() + 32);
        element.chain += parentChain;
        element.chain += u'<';
        element.chain += element.name;
        element.chain += u' ';
        element.chain += classes;
        if (link)
            element.chain += u'@';
        if (element.aligned)
            element.chain += u'^';
        if (element.styles > 0) {
            auto number = sheet.ownStyles.constFind(element.ownStyle);
            if (number == sheet.ownStyles.constEnd())
                number = sheet.ownStyles.insert(element.ownStyle, int(sheet.ownStyles.size()));
            element.chain += u'%';
            element.chain += QString::number(element.styles);
            element.chain += u'.';
            element.chain += QString::number(*number);
        }
        const QString name = element.name;
        stack.push_back(std::move(element));
        auto found = sheet.resolved.constFind(stack.back().chain);
        if (found == sheet.resolved.constEnd())
            found = sheet.resolved.insert(stack.back().chain, resolve(sheet, stack, link));
        stack.back().inherited = found->inherited;
        const QString style = found->style;
        if (closed || isVoid(name))
            stack.pop_back();

        const Attribute* joined =
            style.isEmpty() ? nullptr : joinableStyle(name, style, attributes);
        if (!style.isEmpty() && !joined) {
            out += html.mid(copied, nameEnd - copied);
            out += QLatin1String(" style='");
            out += style;
            out += u'\'';
            copied = nameEnd;
        }
        // The class attributes go, blank before included: Qt reads a class only to match it
        // against a style sheet, and there is none once the styles are written in.
        for (const Attribute& attribute : attributes) {
            if (attribute.key.compare(u"class", Qt::CaseInsensitive) == 0) {
                out += html.mid(copied, attribute.from - copied);
                copied = attribute.to;
            } else if (&attribute == joined) {
                out += html.mid(copied, attribute.from - copied);
                out += QLatin1String(" style='");
                out += style;
                out += u';';
                out += attribute.value;
                out += u'\'';
                copied = attribute.to;
            }
        }
        pos = close + 1;
    }
    out += html.mid(copied);
    return out;
}

} // namespace

} // namespace app

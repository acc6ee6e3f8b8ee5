/*
 * Translates space-separated class names into SVG attributes with colours from the palette, so the
 * markup carries its own styling. svgTextStyle serves texts and svgStyleAttrs shapes; both test
 * the classes in a fixed order where a later match overwrites an earlier one. The order of the
 * names in the string therefore has no effect, but the order of the tests does. Coordinates and
 * text sizes are written through svgNum, which keeps the numbers short and valid.
 */
#include "figures/svg_style.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "core/palette.h"

namespace fl {

// Rounds to one decimal and drops a zero decimal: 2.25 gives "2.3", 2.04 gives "2" and -0.04 gives
// "0". Values that are not finite become "0", because "nan" or "inf" is no SVG number; callers
// that must not draw at 0 check with allFinite first.
std::string svgNum(double v) {
    if (!std::isfinite(v))
        return "0";
    // From 1e15 up every double is whole, and v * 10 could overflow.
    double r = std::abs(v) < 1e15 ? std::round(v * 10) / 10 : v;
    if (r == 0)
        r = 0; // no "-0"
    const int decimals = r == std::floor(r) ? 0 : 1;
    // In fixed notation the largest double has 309 digits before the point, so 400 characters hold
    // any value with its sign and decimal.
    char buf[400];
    // to_chars ignores the locale, so the decimal sign is always a point. It writes no terminating
    // null, hence the string built from the end pointer.
    const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
    return std::string(buf, res.ptr);
}

// An empty list counts as finite.
bool allFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

std::string svgLine(const std::string& classes, double x1, double y1, double x2, double y2) {
    if (!allFinite({x1, y1, x2, y2}))
        return "";
    return "<line" + svgStyleAttrs(classes) + " x1=\"" + svgNum(x1) + "\" y1=\"" + svgNum(y1) +
           "\" x2=\"" + svgNum(x2) + "\" y2=\"" + svgNum(y2) + "\"/>";
}

std::vector<std::string> splitClasses(std::string_view classes) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < classes.size()) {
        // Without a further space, find gives npos and min turns it into the end of the string,
        // which closes the last word.
        const std::size_t end = std::min(classes.find(' ', pos), classes.size());
        // Leading, trailing or doubled spaces give empty words, which are skipped: " ar  c1" gives
        // "ar" and "c1".
        if (end > pos)
            out.emplace_back(classes.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

// Compares whole words, so "hl" is not found in a list that holds only "hlL".
bool hasClass(const std::vector<std::string>& classes, std::string_view name) {
    return std::find(classes.begin(), classes.end(), name) != classes.end();
}

namespace {

// The font names are in single quotes because attr puts the whole value in double quotes.
const char* const mathFamily = "'Cambria Math','Times New Roman',serif";
const char* const uiFamily = "'Segoe UI',system-ui,sans-serif";

// The leading space lets attributes be joined to a tag name or to each other directly. The value
// is written as it is, without escaping.
std::string attr(std::string_view name, std::string_view value) {
    std::string out = " ";
    out += name;
    out += "=\"";
    out += value;
    out += '"';
    return out;
}

} // namespace

// Starts from the default style and lets each class change only its own fields, so classes
// combine: "hl mut" takes the muted colour and size but stays bold.
SvgTextStyle svgTextStyle(std::string_view classes) {
    const Palette& p = palette();
    const auto cls = splitClasses(classes);
    const auto has = [&](std::string_view name) { return hasClass(cls, name); };

    SvgTextStyle t;
    t.fill = p.text;
    if (has("hl")) {
        t.fill = p.accent;
        t.weight = "bold";
    }
    if (has("mut")) {
        t.fill = p.muted;
        t.size = 13.5;
    }
    if (has("angt"))
        t.size = 14;
    if (has("vname")) {
        t.size = 16;
        t.weight = "bold";
        t.style = "italic";
    }
    if (has("sym")) {
        t.uiFont = true;
        t.size = 14;
        t.weight = "bold";
        t.halo = false;
    }
    if (has("t1")) {
        t.fill = p.c1;
        t.weight = "bold";
    }
    if (has("t2")) {
        t.fill = p.c2;
        t.weight = "bold";
    }
    if (has("vl1"))
        t.fill = p.c1;
    if (has("vl2"))
        t.fill = p.c2;
    if (has("vl3"))
        t.fill = p.c3;
    if (has("vl4"))
        t.fill = p.c4;
    if (has("res")) {
        t.fill = p.accent;
        t.size = 13;
    }
    if (has("tick")) {
        t.fill = p.muted;
        t.uiFont = true;
        // "tbig" has an effect only together with "tick".
        t.size = has("tbig") ? 12.5 : 10.5;
        t.halo = true;
    }
    if (has("glab")) {
        // "hl" is asked for again because the fill set here would otherwise replace the accent
        // colour from above.
        t.fill = has("hl") ? p.accent : p.muted;
        t.uiFont = true;
        t.size = 11.5;
        t.halo = false;
    }
    // The size classes come last so that they win over the sizes above: "mut s16" is 16, not 13.5.
    if (has("big30")) {
        t.size = 30;
        t.weight = "600";
    }
    if (has("s17"))
        t.size = 17;
    if (has("s16"))
        t.size = 16;
    if (has("s13"))
        t.size = 13;
    return t;
}

// The text goes in as markup, so it may hold elements of its own, and characters such as < must
// already be escaped.
std::string svgText(double x, double y, const std::string& text, const std::string& anchor,
                    const std::string& classes) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return "";
    const SvgTextStyle t = svgTextStyle(classes);
    const std::string& fill = t.fill;
    const std::string family = t.uiFont ? uiFamily : mathFamily;
    const double size = t.size;
    const std::string& weight = t.weight;
    const std::string& style = t.style;
    const bool halo = t.halo;

    // SVG places text by its baseline; moving it down by 0.35 of the size centres the letters
    // roughly on y. At size 14 that is 4.9 px.
    std::string attrs = attr("x", svgNum(x)) + attr("y", svgNum(y + 0.35 * size)) +
                        attr("text-anchor", anchor) + attr("font-family", family) +
                        attr("font-size", svgNum(size));
    if (!weight.empty())
        attrs += attr("font-weight", weight);
    if (!style.empty())
        attrs += attr("font-style", style);

    std::string out;
    // The halo is the same text in the panel colour with a 4 px outline, which keeps lines behind
    // the letters from running into them. It has to come first, as the real text is painted over
    // it.
    if (halo) {
        const std::string panel = palette().panel;
        out += "<text" + attrs + attr("fill", panel) + attr("stroke", panel) +
               attr("stroke-width", "4") + attr("stroke-linejoin", "round") + ">" + text +
               "</text>";
    }
    out += "<text" + attrs + attr("fill", fill) + ">" + text + "</text>";
    return out;
}

namespace {

// Extra attributes in first-set order; setting one again replaces its value, so no
// attribute is ever written twice.
class Extras {
public:
    void set(std::string name, std::string value) {
        // Replacing in place keeps the first position: "dash" with "gbox" ends with one
        // stroke-dasharray, "4 4".
        for (auto& [n, v] : items_)
            if (n == name) {
                v = std::move(value);
                return;
            }
        items_.emplace_back(std::move(name), std::move(value));
    }
    // Removes an entry only if the value matches too, so a different dash pattern under the same
    // name stays.
    void removeIf(std::string_view name, std::string_view value) {
        std::erase_if(items_,
                      [&](const auto& item) { return item.first == name && item.second == value; });
    }
    std::string text() const {
        std::string out;
        for (const auto& [n, v] : items_)
            out += attr(n, v);
        return out;
    }

private:
    std::vector<std::pair<std::string, std::string>> items_;
};

} // namespace

// Returns the attributes with a leading space, ready to follow a tag name. With no classes, or
// only unknown ones, the result is empty.
std::string svgStyleAttrs(const std::string& classes) {
    const Palette& p = palette();
    const auto cls = splitClasses(classes);
    if (cls.empty())
        return "";
    const auto has = [&](std::string_view name) { return hasClass(cls, name); };

    std::string fill, stroke, width;
    Extras extras;
    // A null argument leaves that property as earlier classes set it, which lets a class change
    // just the colour or just the width.
    const auto set = [&](const std::string* f, const std::string* s, const char* w) {
        if (f)
            fill = *f;
        if (s)
            stroke = *s;
        if (w)
            width = w;
    };
    // set takes pointers, so the fixed word and the colours need named strings to point to.
    const std::string none = "none";
    const std::string panel = p.panel, text = p.text, muted = p.muted, line = p.line,
                      accent = p.accent, soft = p.soft;
    const std::string series[4] = {p.c1, p.c2, p.c3, p.c4};
    const bool ar = has("ar");
    const bool ah = has("ah");

    if (has("shape")) {
        set(&soft, &text, "2");
        extras.set("stroke-linejoin", "round");
    }
    if (has("ln"))
        set(&none, &text, "2");
    if (has("hlL") || has("hlArc")) {
        set(&none, &accent, "4.5");
        extras.set("stroke-linecap", "round");
    }
    if (has("thin"))
        set(&none, &muted, "1.3");
    if (has("dash")) {
        set(&none, &muted, "1.5");
        extras.set("stroke-dasharray", "5 4");
    }
    if (has("axis"))
        set(&none, &muted, "1");
    if (has("grid"))
        set(&none, &line, "1");
    if (has("ang"))
        set(&none, &accent, "1.6");
    if (has("node"))
        set(&text, nullptr, nullptr);
    if (has("wire")) {
        set(&none, &text, "2");
        extras.set("stroke-linejoin", "round");
    }
    if (has("comp"))
        set(&panel, &text, "2");
    if (has("gap"))
        set(&panel, nullptr, nullptr);
    if (has("plate"))
        set(nullptr, &text, has("short") ? "5" : "2.5");
    // Comes after "comp" so that the accent outline replaces the normal one while the panel fill
    // stays.
    if (has("hlc"))
        set(nullptr, &accent, "3");
    // Shaft and head start without a colour of their own; the classes tested below supply it, as
    // stroke for "ar" and as fill for "ah".
    if (ar)
        set(&none, nullptr, "2.5");
    if (ah)
        set(nullptr, &none, nullptr);
    static const char* const seriesNames[4] = {"c1", "c2", "c3", "c4"};
    // "ar c1" becomes a stroke in the first series colour and "ah c1" a fill in it, so both parts
    // of an arrow match.
    for (int i = 0; i < 4; ++i) {
        if (!has(seriesNames[i]))
            continue;
        if (ar)
            set(nullptr, &series[i], nullptr);
        else if (ah)
            set(&series[i], nullptr, nullptr);
    }
    if (has("res")) {
        if (ar)
            set(nullptr, &accent, "3.5");
        if (ah)
            set(&accent, nullptr, nullptr);
    }
    if (has("cur")) {
        if (ar)
            set(nullptr, &accent, "2");
        if (ah)
            set(&accent, nullptr, nullptr);
    }
    if (has("ref")) {
        if (ar)
            set(nullptr, &text, "2");
        if (ah)
            set(&text, nullptr, nullptr);
    }
    if (has("w1"))
        set(&none, &series[0], "2.5");
    if (has("w2"))
        set(&none, &series[1], "2.5");
    static const char* const segNames[4] = {"seg1", "seg2", "seg3", "seg4"};
    for (int i = 0; i < 4; ++i)
        if (has(segNames[i]))
            set(&series[i], nullptr, nullptr);
    // "hlc" is tested again because the values set here overwrite what it set above.
    if (has("coil")) {
        if (has("hlc"))
            set(&none, &accent, "3");
        else
            set(&none, &text, "2");
    }
    if (has("gbox")) {
        set(&none, &muted, "1.2");
        extras.set("stroke-dasharray", "4 4");
    }
    // Must follow "gbox": a selected box gets the accent colour and loses the dashes that were set
    // just before.
    if (has("gsel")) {
        set(nullptr, &accent, "2");
        extras.removeIf("stroke-dasharray", "4 4");
    }
    if (has("hit")) {
        if (has("hsel"))
            set(&soft, &none, nullptr);
        else
            set(&none, &none, nullptr);
    }

    // A property that no class set is left out, so the SVG default or an inherited value applies.
    std::string out;
    if (!fill.empty())
        out += attr("fill", fill);
    if (!stroke.empty())
        out += attr("stroke", stroke);
    if (!width.empty())
        out += attr("stroke-width", width);
    return out + extras.text();
}

} // namespace fl

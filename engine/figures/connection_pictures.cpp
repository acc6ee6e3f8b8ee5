/*
 * Draws the two basic connections as pixel schematics: a series loop and a set of parallel
 * branches. Both work out their width from the number of components, lay the wires, place the
 * parts at a fixed spacing and hand the result to Schematic::svg. Null pointers for source,
 * terminals and current mean that the item is left out.
 */
#include "figures/connection_pictures.h"

#include "figures/fig.h"

namespace fl {

namespace {

// A kinds string shorter than the component list is allowed; the parts beyond its end become
// resistors.
char kindOf(const PartKinds& drawn, std::size_t i) {
    return i < drawn.kinds.size() ? drawn.kinds[i] : 'R';
}

void drawSource(Schematic& s, const PartKinds& drawn, double x, double y, const Label& label) {
    if (drawn.alternating)
        s.acSource(x, y, label.text, label.cls, "left");
    else
        s.battery(x, y, label.text, label.cls, "left");
}

} // namespace

std::string seriesFigure(const std::vector<CompText>& components, const Label* source,
                         const Label* current, const std::string& caption, const PartKinds& drawn) {
    const double n = double(components.size());
    // Parts stand 104 apart from x = 206. Three of them give the last at 414, the right side at
    // 490 and a width of 665, which leaves room for the current label.
    const double right = 104 * n + 178;
    Schematic s;
    s.width = int(104 * n + 353);
    s.height = 200;
    // The first point is repeated at the end to close the loop.
    s.wire({{120, 55}, {right, 55}, {right, 165}, {120, 165}, {120, 55}});
    if (source)
        drawSource(s, drawn, 120, 110, *source);
    for (std::size_t i = 0; i < components.size(); ++i) {
        const CompText& c = components[i];
        s.part(kindOf(drawn, i), 206 + 104 * double(i), 55, false, c.name, c.value, c.nameCls,
               c.valueCls);
    }
    if (current)
        s.currentArrow(right, 86, right, 134, current->text, current->cls);
    return s.svg(caption.empty() ? "Serieforbindelse" : caption);
}

std::string parallelFigure(const std::vector<CompText>& components, const Label* source,
                           const Label* terminals, const Label* current, const std::string& caption,
                           const PartKinds& drawn) {
    const double n = double(components.size());
    const double left = source ? 120 : 140;
    const double first = source ? 210 : 230;
    // Equals the x of the last branch, so the rails end there: three branches with a source stand
    // at 210, 330 and 450, and right is 450. A change to first or to the spacing of 120 must be
    // carried over here.
    const double right = 120 * n + (source ? 90 : 110);
    Schematic s;
    s.width = int(right + 130);
    s.height = 210;
    s.wire({{left, 40}, {right, 40}});
    s.wire({{left, 175}, {right, 175}});
    if (source) {
        s.wire({{left, 40}, {left, 175}});
        drawSource(s, drawn, left, 108, *source);
    } else {
        s.dot(left, 40);
        s.dot(left, 175);
        if (terminals)
            s.text(130, 108, terminals->text, "end", terminals->cls);
    }
    for (std::size_t i = 0; i < components.size(); ++i) {
        const double x = first + 120 * double(i);
        const CompText& c = components[i];
        s.wire({{x, 40}, {x, 175}});
        s.part(kindOf(drawn, i), x, 108, true, c.name, c.value, c.nameCls, c.valueCls);
        // The last branch meets the rails at a corner, not at a junction, so it gets no dots.
        if (i + 1 < components.size()) {
            s.dot(x, 40);
            s.dot(x, 175);
        }
    }
    if (current)
        s.currentArrow(source ? 136 : 156, 40, first - 16, 40, current->text, current->cls);
    return s.svg(caption.empty() ? "Parallelforbindelse" : caption);
}

} // namespace fl

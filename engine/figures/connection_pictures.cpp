#include "figures/connection_pictures.h"

#include "figures/fig.h"

namespace fl {

std::string seriesFigure(const std::vector<CompText>& components, const Label* source,
                         const Label* current, const std::string& caption) {
    const double n = double(components.size());
    const double right = 104 * n + 178;
    Schematic s;
    s.width = int(104 * n + 353);
    s.height = 200;
    s.wire({{120, 55}, {right, 55}, {right, 165}, {120, 165}, {120, 55}});
    if (source)
        s.battery(120, 110, source->text, source->cls, "left");
    for (std::size_t i = 0; i < components.size(); ++i) {
        const CompText& c = components[i];
        s.component(206 + 104 * double(i), 55, false, c.name, c.value, c.nameCls, c.valueCls);
    }
    if (current)
        s.currentArrow(right, 86, right, 134, current->text, current->cls);
    return s.svg(caption.empty() ? "Serieforbindelse" : caption);
}

std::string parallelFigure(const std::vector<CompText>& components, const Label* source,
                           const Label* terminals, const Label* current,
                           const std::string& caption) {
    const double n = double(components.size());
    const double left = source ? 120 : 140;
    const double first = source ? 210 : 230;
    const double right = 120 * n + (source ? 90 : 110);
    Schematic s;
    s.width = int(right + 130);
    s.height = 210;
    s.wire({{left, 40}, {right, 40}});
    s.wire({{left, 175}, {right, 175}});
    if (source) {
        s.wire({{left, 40}, {left, 175}});
        s.battery(left, 108, source->text, source->cls, "left");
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
        s.component(x, 108, true, c.name, c.value, c.nameCls, c.valueCls);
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

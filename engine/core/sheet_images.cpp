#include "core/sheet_images.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>

#include "core/expr.h"
#include "core/typeset.h"

namespace fl {

SheetImages& sheetImages() {
    static SheetImages images;
    return images;
}

void resetSheetImages() {
    SheetImages& images = sheetImages();
    std::vector<std::string>().swap(images.figures);
    std::vector<NodePtr>().swap(images.formulas);
    images.palette = palette();
}

void followPalette(SheetImages& images) {
    const Palette& current = palette();
    if (images.palette == current)
        return;
    for (std::string& svg : images.figures)
        svg = recolourSvg(svg, images.palette, current);
    images.palette = current;
}

std::string addSheetFigure(const std::string& svg) {
    auto& figures = sheetImages().figures;
    figures.push_back(svg);
    return "f:" + std::to_string(figures.size() - 1);
}

namespace {

// The tree with every number written out as it reads now: a sheet's formulas are typeset
// later, and must keep the decimal sign and rounding of the text written with them, whatever
// the settings are by then. Unchanged parts are shared.
NodePtr withNumbersWritten(const NodePtr& node) {
    if (!node)
        return node;
    if (node->kind == Node::Num) {
        if (node->hasText)
            return node;
        auto copy = std::make_shared<Node>(*node);
        copy->text = numberText(node);
        copy->hasText = true;
        return copy;
    }
    std::shared_ptr<Node> copy;
    const auto changed = [&]() -> Node& {
        if (!copy)
            copy = std::make_shared<Node>(*node);
        return *copy;
    };
    for (std::size_t i = 0; i < node->terms.size(); ++i)
        if (NodePtr t = withNumbersWritten(node->terms[i].node); t != node->terms[i].node)
            changed().terms[i].node = std::move(t);
    for (std::size_t i = 0; i < node->factors.size(); ++i)
        if (NodePtr f = withNumbersWritten(node->factors[i].node); f != node->factors[i].node)
            changed().factors[i].node = std::move(f);
    for (NodePtr Node::*child : {&Node::base, &Node::exponent, &Node::arg})
        if (NodePtr c = withNumbersWritten((*node).*child); c != (*node).*child)
            changed().*child = std::move(c);
    return copy ? NodePtr(copy) : node;
}

} // namespace

std::string addSheetFormula(const NodePtr& formula) {
    auto& formulas = sheetImages().formulas;
    formulas.push_back(withNumbersWritten(formula));
    return "m:" + std::to_string(formulas.size() - 1);
}

namespace {

std::string figureParagraph(const std::string& id, long long w, long long h) {
    return "<p class=\"fig\"><img src=\"" + id + "\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\"></p>";
}

// The new source for an old one, or "" when the old one names nothing in the kept sheet.
std::string renumbered(std::string_view source, const std::vector<std::string>& newFigures,
                       const std::vector<std::string>& newFormulas) {
    if (source.size() < 3 || source[1] != ':' || (source[0] != 'f' && source[0] != 'm'))
        return "";
    const std::string_view digits = source.substr(2);
    if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0'))
        return "";
    std::size_t index = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return "";
        index = index * 10 + std::size_t(c - '0');
    }
    const auto& table = source[0] == 'f' ? newFigures : newFormulas;
    return index < table.size() ? table[index] : "";
}

} // namespace

std::string figureHtml(const std::string& body, int width, int height, const std::string& caption,
                       int maxWidth) {
    if (width <= 0 || height <= 0 || maxWidth <= 0)
        return "";
    const std::string w0 = std::to_string(width);
    const std::string h0 = std::to_string(height);
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + w0 + " " +
                            h0 + "\" width=\"" + w0 + "\" height=\"" + h0 + "\">" + body + "</svg>";
    const std::string id = addSheetFigure(svg);
    const int w = std::min(maxWidth, width);
    const auto h = std::llround(double(height) * w / width);
    std::string html = figureParagraph(id, w, h);
    if (!caption.empty())
        html += "<p class=\"figcap\">" + caption + "</p>";
    return html;
}

std::string figImg(const std::string& svg, double width, double height, int maxWidth) {
    // A width below one would show as nothing and divide by almost zero.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height <= 0 ||
        maxWidth <= 0)
        return "";
    const std::string id = addSheetFigure(svg);
    // The smaller side first, so a huge width never overflows the conversion.
    const auto w = static_cast<long long>(std::min(double(maxWidth), width));
    const auto h = std::llround(double(w) * height / width);
    return figureParagraph(id, w, h);
}

std::string figImg(const std::string& svg, int maxWidth) {
    const std::string_view root(svg.data(), std::min(svg.find('>'), svg.size()));
    const auto number = [&root](std::string_view name) {
        const std::size_t at = root.find(name);
        double value = 0;
        if (at != std::string_view::npos)
            std::from_chars(root.data() + at + name.size(), root.data() + root.size(), value);
        return value;
    };
    return figImg(svg, number(" width=\""), number(" height=\""), maxWidth);
}

std::string embedSheet(const std::string& html, const SheetImages& kept) {
    // All new sources are known before the text is touched, so f:0→f:1 and f:1→f:2 never chain.
    // By index over the lengths at the start: kept may be the current sheet itself.
    std::vector<std::string> newFigures;
    std::vector<std::string> newFormulas;
    const std::size_t figureCount = kept.figures.size();
    const std::size_t formulaCount = kept.formulas.size();
    // Copied first: kept may be the registry, and its palette the current one already.
    const Palette keptPalette = kept.palette;
    for (std::size_t i = 0; i < figureCount; ++i)
        newFigures.push_back(
            addSheetFigure(recolourSvg(std::string(kept.figures[i]), keptPalette, palette())));
    for (std::size_t i = 0; i < formulaCount; ++i)
        newFormulas.push_back(addSheetFormula(NodePtr(kept.formulas[i])));

    static constexpr std::string_view marker = "src=\"";
    std::string out;
    out.reserve(html.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = html.find(marker, pos);
        if (at == std::string::npos)
            break;
        const std::size_t start = at + marker.size();
        const std::size_t end = html.find('"', start);
        if (end == std::string::npos)
            break;
        out.append(html, pos, start - pos);
        const std::string_view source(html.data() + start, end - start);
        const std::string replacement = renumbered(source, newFigures, newFormulas);
        if (replacement.empty())
            out.append(source);
        else
            out += replacement;
        pos = end;
    }
    out.append(html, pos, std::string::npos);
    return out;
}

} // namespace fl

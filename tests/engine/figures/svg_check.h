#pragma once

// Shared checks for the SVG that figure tests produce: well-formed XML (xmllint) and no
// number text that is not finite.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/sheet_images.h"

namespace figtest {

inline std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Empty when the document is well-formed, else xmllint's complaint.
inline std::string xmlProblems(const std::string& xml) {
    char path[] = "/tmp/figtest-XXXXXX.svg";
    const int fd = mkstemps(path, 4);
    if (fd < 0)
        return "no temporary file";
    close(fd);
    {
        std::ofstream out(path, std::ios::binary);
        out << xml;
    }
    const std::string command = std::string("xmllint --noout ") + path + " 2>&1";
    std::string output;
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[512];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            output.append(buf, n);
        status = pclose(pipe);
    }
    std::remove(path);
    if (status != 0)
        return output.empty() ? "xmllint failed to run (package libxml2-utils)" : output;
    return "";
}

// A complete SVG document: well-formed and free of "nan" and "inf".
inline void expectGoodSvg(const std::string& svg) {
    SCOPED_TRACE(svg);
    EXPECT_EQ(xmlProblems(svg), "");
    const std::string l = lower(svg);
    EXPECT_EQ(l.find("nan"), std::string::npos);
    EXPECT_EQ(l.find("inf"), std::string::npos);
}

// Element texts (a canvas body) wrapped into a document and checked.
inline void expectGoodBody(const std::string& body) {
    expectGoodSvg("<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>");
}

// The document registered last by a figure function, checked.
inline std::string lastFigure() {
    const auto& figures = fl::sheetImages().figures;
    if (figures.empty()) {
        ADD_FAILURE() << "no figure registered";
        return "";
    }
    expectGoodSvg(figures.back());
    return figures.back();
}

// A figure's sheet HTML and its registered document; the document is "" when there is no
// figure, and then nothing may have been registered.
struct Drawn {
    std::string html;
    std::string svg;
};

template <typename Build> Drawn drawFigure(Build build) {
    fl::resetSheetImages();
    Drawn d{build(), ""};
    if (d.html.empty())
        EXPECT_TRUE(fl::sheetImages().figures.empty()) << "a figure registered without its HTML";
    else
        d.svg = lastFigure();
    return d;
}

inline int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

// The drawn parts of a figure or schematic, in the order drawn.
template <typename Drawing> std::string body(const Drawing& drawing) {
    std::string out;
    for (const auto& part : drawing.parts)
        out += part;
    return out;
}

// Sets the current palette for one test and puts the old one back.
class PaletteScope {
public:
    explicit PaletteScope(const fl::Palette& p) : saved_(fl::palette()) { fl::palette() = p; }
    ~PaletteScope() { fl::palette() = saved_; }
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    fl::Palette saved_;
};

} // namespace figtest

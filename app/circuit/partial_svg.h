#pragma once

#include <string>
#include <vector>

#include <QByteArray>
#include <QRectF>
#include <QSvgRenderer>

class QPainter;

namespace app {

// A large SVG drawing drawn a part at a time. Qt's renderer lays out every text of a document
// on every render, however little of it the painter's clip lets through, and text is nearly all
// the cost of a picture with hundreds of labels. So the texts are kept apart from the rest:
// lines and shapes are parsed once, the texts near the part in view each time that part moves.
class PartialSvg {
public:
    void load(const std::string& svg);
    // Whether the drawing without its texts could be read.
    bool isValid() const { return shapes.isValid(); }
    // Draws the part of the picture inside `part` (picture units), the whole picture being
    // scaled into `bounds`, onto a painter clipped to that part.
    void render(QPainter& painter, const QRectF& bounds, const QRectF& part);
    // How many texts the last render drew.
    int textsDrawn() const { return static_cast<int>(drawnTexts.size()); }

private:
    struct Text {
        double x = 0;
        double y = 0;
        QByteArray markup;
    };

    QByteArray head; // the <svg …> opening tag, so the texts' document has the same frame
    QSvgRenderer shapes;
    std::vector<Text> texts;
    QSvgRenderer near;           // the texts of the last render
    std::vector<int> drawnTexts; // their indexes
};

} // namespace app

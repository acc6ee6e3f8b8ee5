#pragma once

// Figures too wide for their sheet even at their least readable size. Each is shown whole in a
// frame of its own laid over its place in the sheet, scrolling sideways with its bar right under
// the figure, so that the sheet's text and tables keep to the view. The document holds a blank
// stand-in of the frame's size in the figure's place.

#include <map>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class QScrollArea;
class QTextEdit;

namespace app {

class FigureCanvas;

// The stand-in's source: nothing is drawn for it in the document.
QString framedSource(const QString& figureSource);
bool isFramedSource(const QString& source);

// A figure to frame: its source, the size it is shown at and what draws it.
struct FramedFigure {
    QString source;
    QSize size;
    std::shared_ptr<FigureCanvas> canvas;
};

// The framed figures of one sheet view, held by the view as a child.
class FigureFrames : public QObject {
public:
    // The view's frames, made on first use; find gives null until then.
    static FigureFrames& of(QTextEdit* view);
    static FigureFrames* find(const QTextEdit* view);

    // Lays a frame over each stand-in of the laid-out document; frames left over are hidden.
    void place();

    std::map<int, FramedFigure> figures; // by the stand-in's document position

private:
    explicit FigureFrames(QTextEdit* view);

    QTextEdit* view;
    std::vector<QPointer<QScrollArea>> frames;
};

} // namespace app

#include "sheet/figure_frames.h"

#include <cmath>
#include <cstdlib>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QUrl>
#include <QVariant>
#include <QWheelEvent>

namespace app {

namespace {

const QString kPrefix = QStringLiteral("framed:");

class FigureFrame : public QScrollArea {
public:
    explicit FigureFrame(QWidget* parent) : QScrollArea(parent), picture(new QLabel) {
        setObjectName(QStringLiteral("figureFrame"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setWidget(picture);
        horizontalScrollBar()->installEventFilter(this);
    }

    void show(const QRect& place, const QImage& image) {
        const QPixmap pixmap = QPixmap::fromImage(image);
        picture->setPixmap(pixmap);
        picture->setFixedSize(pixmap.deviceIndependentSize().toSize());
        setGeometry(place);
        QScrollArea::show();
    }

protected:
    // Up and down belong to the page around the figure, also over its bar; only a sideways
    // turn moves the figure.
    static bool upOrDown(QEvent* event) {
        if (event->type() != QEvent::Wheel)
            return false;
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        return std::abs(delta.y()) > std::abs(delta.x());
    }
    void wheelEvent(QWheelEvent* event) override {
        if (upOrDown(event)) {
            event->ignore();
            return;
        }
        QScrollArea::wheelEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == horizontalScrollBar() && upOrDown(event)) {
            // Ignored, the turn goes on to the widgets around.
            event->ignore();
            return true;
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    QLabel* picture;
};

} // namespace

QString framedSource(const QString& figureSource) {
    return kPrefix + figureSource;
}

bool isFramedSource(const QString& source) {
    return source.startsWith(kPrefix);
}

FigureFrames::FigureFrames(QTextEdit* view) : QObject(view), view(view) {}

FigureFrames& FigureFrames::of(QTextEdit* view) {
    if (FigureFrames* frames = find(view))
        return *frames;
    return *new FigureFrames(view);
}

FigureFrames* FigureFrames::find(const QTextEdit* view) {
    for (QObject* child : view->children())
        if (auto* frames = dynamic_cast<FigureFrames*>(child))
            return frames;
    return nullptr;
}

void FigureFrames::place() {
    std::erase_if(frames, [](const QPointer<QScrollArea>& frame) { return frame.isNull(); });
    QTextDocument* document = view->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const QPoint scrolled(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    std::size_t used = 0;
    for (const auto& [at, source] : figures) {
        const QTextBlock block = document->findBlock(at);
        if (!block.isValid() || !block.layout())
            continue;
        const int inBlock = at - block.position();
        const QTextLine line = block.layout()->lineForTextPosition(inBlock);
        QTextCursor cursor(document);
        cursor.setPosition(at + 1);
        const QTextImageFormat stand = cursor.charFormat().toImageFormat();
        if (!line.isValid() || !stand.isValid() || !isFramedSource(stand.name()))
            continue;
        // An image stands on its line's baseline.
        const QRectF box = layout->blockBoundingRect(block);
        const QPointF top(box.x() + line.cursorToX(inBlock),
                          box.y() + line.y() + line.ascent() - stand.height());
        const QRect place(top.toPoint() - scrolled,
                          QSize(int(stand.width()), int(std::round(stand.height()))));
        if (used == frames.size())
            frames.emplace_back(new FigureFrame(view->viewport()));
        static_cast<FigureFrame*>(frames[used++].data())
            ->show(place,
                   document->resource(QTextDocument::ImageResource, QUrl(source)).value<QImage>());
    }
    for (std::size_t i = used; i < frames.size(); ++i)
        frames[i]->hide();
}

} // namespace app

#include "sheet/figure_frames.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QWheelEvent>

#include "core/palette.h"
#include "sheet/figure_canvas.h"
#include "sheet/figure_drawer.h"
#include "theme/theme.h"

namespace app {

namespace {

const QString kPrefix = QStringLiteral("framed:");

// The edge of a framed figure beyond which more of it lies: the figure fades into the sheet
// there, under an arrow, so that a drawing cut by the frame (a circuit's closing wire) never
// reads as the whole of it.
class EdgeCue : public QWidget {
public:
    EdgeCue(QWidget* parent, bool right) : QWidget(parent), right(right) {
        setObjectName(right ? QStringLiteral("moreRight") : QStringLiteral("moreLeft"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedWidth(kWidth);
    }

    static constexpr int kWidth = 36;
    QColor sheet; // what lies around the figure, which it fades into

protected:
    void paintEvent(QPaintEvent*) override {
        const fl::Palette& p = fl::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor clear = sheet;
        clear.setAlpha(0);
        QLinearGradient fade(right ? QPointF(0, 0) : QPointF(width(), 0),
                             right ? QPointF(width(), 0) : QPointF(0, 0));
        fade.setColorAt(0, clear);
        fade.setColorAt(0.75, sheet);
        fade.setColorAt(1, sheet);
        painter.fillRect(rect(), fade);
        // A chevron in a disc of the accent colour, pointing to where the rest lies.
        const QPointF centre(right ? width() - 14.0 : 14.0, height() / 2.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toColor(p.accent));
        painter.drawEllipse(centre, 11, 11);
        QPainterPath chevron;
        const double dx = right ? 3 : -3;
        chevron.moveTo(centre + QPointF(-dx, -5));
        chevron.lineTo(centre + QPointF(dx, 0));
        chevron.lineTo(centre + QPointF(-dx, 5));
        painter.setPen(QPen(toColor(p.panel), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chevron);
    }

private:
    bool right;
};

// A figure drawn where it is painted: the frames of a long sheet that lie outside the window
// cost nothing to show, and the part of a figure scrolled out of view nothing until it is in.
// The same figure drawn anew (in the other theme's colours, at another text size) is drawn on a
// worker thread, the drawing before it standing in meanwhile, so that the window answers.
class FigurePicture : public QWidget {
public:
    FigurePicture() : drawer(new FigureDrawer(this)) {}

    void set(std::shared_ptr<FigureCanvas> figure, const QSize& size) {
        if (figure == canvas && size == this->size())
            return;
        if (figure != canvas && canvas && !canvas->drawnSoFar().isNull())
            standIn = canvas->drawnSoFar();
        canvas = std::move(figure);
        setFixedSize(size);
        update();
    }

    // A figure never drawn starts being read and drawn on the worker where its frame shows it,
    // before it is painted (a Beregn's sheet shows its top while the page still glides to it).
    void drawAhead(const QRect& part) {
        if (canvas && canvas->drawnSoFar().isNull() && standIn.isNull())
            drawAway(part);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!canvas)
            return;
        QPainter painter(this);
        if (!standIn.isNull() && !canvas->covers(event->rect())) {
            drawAway(event->rect());
            painter.drawImage(QRectF(rect()), standIn);
            return;
        }
        // A figure shown for the first time (a large circuit's, after Beregn) is drawn on the
        // worker as well, its place empty meanwhile: drawn here it would hold the window for
        // longer than a student waits for a key. Once drawn, a part scrolled into view is
        // drawn at once.
        if ((canvas->drawnSoFar().isNull() || drawer->underWay()) &&
            !canvas->covers(event->rect())) {
            drawAway(event->rect());
            if (!canvas->drawnSoFar().isNull())
                painter.drawImage(QPointF(0, 0), canvas->drawnSoFar());
            return;
        }
        standIn = QImage();
        painter.drawImage(QPointF(0, 0), canvas->shown(event->rect()));
    }

private:
    // One stretch at a time; the paint that follows asks for the next.
    void drawAway(const QRect& part) {
        if (drawer->underWay())
            return;
        const FigureCanvas::Run run = canvas->nextRun(part);
        if (run.isEmpty())
            return;
        drawer->drawAway([run] { return FigureCanvas::drawRun(run); },
                         [this, target = canvas](FigureCanvas::Drawn drawn) {
                             target->takeRun(std::move(drawn));
                             update();
                         });
    }

    std::shared_ptr<FigureCanvas> canvas;
    QImage standIn; // what was shown before the canvas came
    FigureDrawer* drawer;
};

class FigureFrame : public QScrollArea {
public:
    explicit FigureFrame(QWidget* parent)
        : QScrollArea(parent), picture(new FigurePicture), left(new EdgeCue(this, false)),
          right(new EdgeCue(this, true)) {
        setObjectName(QStringLiteral("figureFrame"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(picture);
        horizontalScrollBar()->installEventFilter(this);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeCues(); });
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeCues(); });
    }

    void show(const QRect& place, const QSize& size, std::shared_ptr<FigureCanvas> canvas,
              const QColor& sheet) {
        left->sheet = sheet;
        right->sheet = sheet;
        picture->set(std::move(canvas), size);
        setGeometry(place);
        QScrollArea::show();
        placeCues();
        // The frame has no border and no bar beside it: it shows as wide a part as it stands.
        picture->drawAhead(QRect(horizontalScrollBar()->value(), 0, place.width(), size.height()));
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
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        placeCues();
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
    // A cue over each side of the figure beyond which more of it lies, none on a side shown to
    // its end.
    void placeCues() {
        const QScrollBar* bar = horizontalScrollBar();
        const QRect shown = viewport()->geometry();
        left->setGeometry(shown.left(), shown.top(), EdgeCue::kWidth, shown.height());
        right->setGeometry(shown.right() + 1 - EdgeCue::kWidth, shown.top(), EdgeCue::kWidth,
                           shown.height());
        left->setVisible(bar->value() > bar->minimum());
        right->setVisible(bar->value() < bar->maximum());
        left->raise();
        right->raise();
    }

    FigurePicture* picture;
    EdgeCue* left;
    EdgeCue* right;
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
    // A sheet that is one card is drawn on the document's own frame.
    const QBrush card = document->rootFrame()->frameFormat().background();
    const QColor sheet =
        card.style() != Qt::NoBrush
            ? card.color()
            : view->viewport()->palette().color(view->viewport()->backgroundRole());
    std::size_t used = 0;
    for (const auto& [at, figure] : figures) {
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
            ->show(place, figure.size, figure.canvas, sheet);
    }
    for (std::size_t i = used; i < frames.size(); ++i)
        frames[i]->hide();
}

} // namespace app

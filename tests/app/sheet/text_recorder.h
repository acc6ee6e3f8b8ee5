/*
 * Lets a test check text output by what was drawn and where. A `QPainter` opened on the recorder
 * gets the inner engine from `paintEngine()` and the page's size from `metric()`. Each text run it
 * then draws reaches `drawTextItem`, which appends it to the device's list, while the other
 * drawing calls end in empty bodies. The list is not cleared between painters, so a second one on
 * the same recorder adds to it.
 */
#pragma once

// A paint device that keeps what a painter draws as text, in order, and draws nothing else: no
// pixels, no file. It stands at 96 dpi in the size asked for (an A4 page is 794 × 1123).

#include <climits>

#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTextItem>
#include <QTransform>

namespace sheettest {

class TextRecorder : public QPaintDevice {
public:
    struct Drawn {
        QString text;
        QPointF at; // the baseline's start, in the painter's own coordinates
        QFont font;
        QTransform transform; // the painter's, as the run was drawn
    };

    explicit TextRecorder(QSize size = {400, 400}) : engine_(this), size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QList<Drawn>& drawn() const { return drawn_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // Cut down to whole millimetres: 794 × 25.4 / 96 = 210.08 gives 210, and a height of
            // 1123 gives 297, an A4 sheet.
            return int(size_.width() * 25.4 / 96);
        case PdmHeightMM:
            return int(size_.height() * 25.4 / 96);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming all features keeps the painter from emulating what an engine lacks, which could
        // turn text into paths that are not recorded.
        explicit Engine(TextRecorder* device) : QPaintEngine(AllFeatures), device_(device) {}
        // The painter becomes active only if this returns true.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            device_->drawn_.append({item.text(), at, item.font(), state->transform()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder* device_;
    };

    // Mutable because `paintEngine()` is const but must hand out a pointer through which the
    // painter can change the engine.
    mutable Engine engine_;
    QSize size_;
    QList<Drawn> drawn_;
};

} // namespace sheettest

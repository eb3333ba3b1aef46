#pragma once
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QSize>
#include <QString>
#include <QTextItem>
#include <memory>
#include <vector>

// A page that keeps what is painted on it instead of pixels, as a printer's driver receives it:
// each text with its place, each line with its pen. Its size and resolution are a printer's.
class PaintRecorder : public QPaintDevice {
public:
    struct Text {
        QString String;
        QRectF Box;  // on the page: the advance across, ascent and descent down
        QFont Font;
    };
    struct Line {
        QPen Pen;
        QPolygonF Points;  // on the page
    };

    PaintRecorder(const QSize& size, int dpi) : size_(size), dpi_(dpi), engine_(std::make_unique<Engine>(*this)) {}
    ~PaintRecorder() override = default;

    std::vector<Text> Texts;
    std::vector<Line> Lines;

    QPaintEngine* paintEngine() const override { return engine_.get(); }

    // The texts drawn exactly so.
    std::vector<Text> TextsOf(const QString& s) const {
        std::vector<Text> out;
        for (const Text& t : Texts)
            if (t.String == s) out.push_back(t);
        return out;
    }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return static_cast<int>(size_.width() * 25.4 / dpi_);
        case PdmHeightMM: return static_cast<int>(size_.height() * 25.4 / dpi_);
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi_;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintRecorder& page) : QPaintEngine(AllFeatures), page_(page) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState& s) override {
            if (s.state() & DirtyPen) pen_ = s.pen();
            if (s.state() & DirtyTransform) transform_ = s.transform();
        }
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            page_.Texts.push_back({item.text(), transform_.mapRect(box), item.font()});
        }
        void drawLines(const QLineF* lines, int n) override {
            for (int i = 0; i < n; ++i)
                page_.Lines.push_back({pen_, transform_.map(QPolygonF({lines[i].p1(), lines[i].p2()}))});
        }
        void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override {
            if (mode != PolylineMode) return;
            page_.Lines.push_back({pen_, transform_.map(QPolygonF(QList<QPointF>(points, points + n)))});
        }
        void drawPath(const QPainterPath&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

    private:
        PaintRecorder& page_;
        QPen pen_;
        QTransform transform_;
    };

    QSize size_;
    int dpi_;
    std::unique_ptr<Engine> engine_;
};

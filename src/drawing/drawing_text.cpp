#include "drawing_text.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace welmora {

namespace {

double deviceDpi(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    const int dpi = device ? device->logicalDpiY() : 96;
    return dpi > 0 ? dpi : 96;
}

} // namespace

const QStringList& textFamilies()
{
    static const QStringList families{
#ifdef Q_OS_WIN
        QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei"),
#endif
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Noto Sans SC")};
    return families;
}

QFont drawingFont(const QPainter& painter, double pixelSize, int weight)
{
    QFont font;
    font.setFamilies(textFamilies());
    font.setStyleHint(QFont::SansSerif);
    // QFont's pixel size is whole pixels only; the point size keeps 12·s exact for every s.
    font.setPointSizeF(std::max(0.5, pixelSize) * 72.0 / deviceDpi(painter));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double painterScale(const QPainter& painter)
{
    // The world transform holds the view's zoom and the drawing's own inner scales; the pixel ratio of
    // an exported picture is not in it, so a picture keeps the proportions of the screen.
    const double scale = std::sqrt(std::abs(painter.worldTransform().determinant()));
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

double captionPixelSize(const QPainter& painter, double designed)
{
    return std::max(designed, kMinCaptionPixels / painterScale(painter));
}

QSizeF textSize(const QPainter& painter, const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font, painter.device());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

namespace {

// Whether the face chosen for `font` has a weight of its own at least as heavy as asked for. Faces
// such as WenQuanYi Micro Hei have only a regular weight; Qt's synthetic bold for them is lost when the
// painter is scaled (pixel ratio 2 or 3, zoomed views), so the caption would come out regular.
bool hasRealWeight(const QFont& font)
{
    // Pictures may be rendered off the GUI thread (exports), so the cache is guarded.
    static std::mutex mutex;
    static QHash<QString, int> heaviest;
    const QString family = QFontInfo(font).family();
    const std::lock_guard lock(mutex);
    auto it = heaviest.find(family);
    if (it == heaviest.end()) {
        int weight = 0;
        for (const QString& style : QFontDatabase::styles(family))
            weight = std::max(weight, QFontDatabase::weight(family, style));
        it = heaviest.insert(family, weight);
    }
    return it.value() >= font.weight();
}

} // namespace

void drawTextAt(QPainter& painter, const QFont& font, const QString& text, QPointF topLeft)
{
    const QFontMetricsF metrics(font, painter.device());
    const QPointF baseline(topLeft.x(), topLeft.y() + metrics.ascent());
    if (font.weight() <= QFont::Normal || hasRealWeight(font)) {
        painter.setFont(font);
        painter.drawText(baseline, text);
        return;
    }
    // Embolden by painting the glyphs a second time a little to the right, as fake-bold renderers do:
    // about 1/30 of the size for bold, less for the weights between regular and bold. Both passes use
    // the glyph cache, so this costs little more than the text itself.
    const double pixelSize = font.pointSizeF() * deviceDpi(painter) / 72.0;
    const double strength = (font.weight() - QFont::Normal) / double(QFont::Bold - QFont::Normal);
    painter.setFont(font);
    painter.drawText(baseline, text);
    painter.drawText(baseline + QPointF(pixelSize / 30.0 * strength, 0), text);
}

} // namespace welmora

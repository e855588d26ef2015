#include "material_icons.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QRawFont>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace welmora {

namespace {

constexpr QLatin1StringView kFamily("Material Icons");

// The TrueType file the Debian package installs. The package also registers a WOFF and a WOFF2 copy with the
// system, and Qt's font database may open the WOFF2 one, whose decompression costs about as much as the
// rest of the start-up's fonts together; the outlines are read from this file when it is there.
// No Windows has the font: the installer puts the file in fonts\ of the program's folder.
QString trueTypeFile()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/MaterialIcons-Regular.ttf");
#else
    return QStringLiteral(
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
#endif
}

QString iconFamily()
{
    static const QString family = [] {
        if (QFontDatabase::families().contains(kFamily))
            return QString(kFamily);
        // Not registered with the system: load the file the Debian package installs.
        const QString path = trueTypeFile();
        if (QFile::exists(path)) {
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return families.front();
        }
        return QString();
    }();
    return family;
}

// The icon font at one pixel size: every icon, whatever its size, is the outline of its glyph at this size
// scaled to the icon's side, so the icons of all sizes share one font engine (a font engine per pixel size
// costs as much as a text size of its own at start-up).
constexpr int kOutlinePixels = 48;

const QRawFont& outlineFont()
{
    static const QRawFont raw = [] {
        const QString path = trueTypeFile();
        if (QFile::exists(path)) {
            const QRawFont fromFile(path, kOutlinePixels, QFont::PreferNoHinting);
            if (fromFile.isValid() && fromFile.familyName() == kFamily)
                return fromFile;
        }
        QFont font(iconFamily());
        font.setPixelSize(kOutlinePixels);
        font.setHintingPreference(QFont::PreferNoHinting);
        return QRawFont::fromFont(font);
    }();
    return raw;
}

// Draws the glyph when a size is asked for, at the pixel ratio of the screen that asks (crisp on
// high-DPI screens): the start-up shows each icon once and renders one small pixmap for it, not one per
// pixel ratio that some screen might have. Rendered pixmaps are kept in the pixmap cache.
class GlyphIconEngine final : public QIconEngine
{
public:
    GlyphIconEngine(quint32 glyph, char16_t codepoint, QColor colour, int pixelSize)
        : m_glyph(glyph), m_codepoint(codepoint), m_colour(colour), m_pixelSize(pixelSize)
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pixmap = scaledPixmap(rect.size(), mode, state, ratio);
        const QSizeF size = pixmap.deviceIndependentSize();
        painter->drawPixmap(QRectF(rect.x() + (rect.width() - size.width()) / 2,
                                   rect.y() + (rect.height() - size.height()) / 2, size.width(),
                                   size.height()),
                            pixmap, QRectF(pixmap.rect()));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Never larger than the icon's own size, as with the pixmaps of a plain icon.
        const int side = sideFor(size);
        if (side <= 0)
            return {};
        const QString key = QStringLiteral("welmora-glyph-%1-%2-%3-%4-%5")
                                .arg(int(m_codepoint))
                                .arg(m_colour.rgba())
                                .arg(side)
                                .arg(scale)
                                .arg(int(mode));
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        pixmap = QPixmap(QSize(side, side) * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Where a centred text would put the glyph: its advance and line box centred in the square.
        const QRawFont& raw = outlineFont();
        const double k = double(side) / kOutlinePixels;
        const QPointF advance = raw.advancesForGlyphIndexes(QList<quint32>{m_glyph}).value(0);
        painter.translate((side - advance.x() * k) / 2,
                          (side - (raw.ascent() + raw.descent()) * k) / 2 + raw.ascent() * k);
        painter.scale(k, k);
        painter.fillPath(raw.pathForGlyph(m_glyph), m_colour);
        painter.end();
        if ((mode == QIcon::Disabled || mode == QIcon::Selected) && qobject_cast<QApplication*>(qApp)) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        QPixmapCache::insert(key, pixmap);
        Q_UNUSED(state);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = sideFor(size);
        return QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(m_pixelSize, m_pixelSize)};
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(*this); }

    QString key() const override { return QStringLiteral("welmora-glyph"); }

private:
    int sideFor(const QSize& size) const { return std::min({size.width(), size.height(), m_pixelSize}); }

    quint32 m_glyph;
    char16_t m_codepoint;
    QColor m_colour;
    int m_pixelSize;
};

} // namespace

bool MaterialIcons::available()
{
    return !iconFamily().isEmpty();
}

QIcon MaterialIcons::icon(char16_t codepoint, const QColor& colour, int pixelSize)
{
    const QString family = iconFamily();
    if (family.isEmpty() || pixelSize <= 0)
        return {};
    const QRawFont& raw = outlineFont();
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar{codepoint}));
    if (!raw.isValid() || glyphs.size() != 1 || glyphs.front() == 0)
        return {};
    return QIcon(new GlyphIconEngine(glyphs.front(), codepoint, colour, pixelSize));
}

} // namespace welmora

#include "material_icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace welmora {

namespace {

const QString kFamily = QStringLiteral("Material Icons");

QString iconFamily()
{
    static const QString family = [] {
        if (QFontDatabase::families().contains(kFamily))
            return kFamily;
        // Not registered with the system: load the file the Debian package installs.
        const QString path = QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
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
    QFont font(family);
    font.setPixelSize(pixelSize);
    const QString glyph(QChar{codepoint});
    if (!QFontMetricsF(font).inFont(QChar{codepoint}))
        return {};

    QIcon icon;
    // Crisp on high-DPI screens: one pixmap per common pixel ratio.
    for (const double ratio : {1.0, 2.0, 3.0}) {
        QPixmap pixmap(QSize(pixelSize, pixelSize) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(0, 0, pixelSize, pixelSize), Qt::AlignCenter, glyph);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace welmora

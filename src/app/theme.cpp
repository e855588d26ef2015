#include "theme.h"

#include "drawing/drawing_text.h"
#include "widgets/ui_style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QScreen>
#include <QStyleFactory>

namespace welmora {

void applyTheme(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Tones of the indigo seed: light surfaces with a faint indigo tint, the seed itself for accents.
    using namespace palette;
    QPalette p;
    p.setColor(QPalette::Window, kSurface);
    p.setColor(QPalette::WindowText, kOnSurface);
    p.setColor(QPalette::Base, kWhite);
    p.setColor(QPalette::AlternateBase, kSurfaceAlternate);
    p.setColor(QPalette::Text, kOnSurface);
    p.setColor(QPalette::PlaceholderText, kOutline);
    p.setColor(QPalette::Button, kIndigoContainer);
    p.setColor(QPalette::ButtonText, kOnIndigoContainer);
    p.setColor(QPalette::Highlight, kIndigo);
    p.setColor(QPalette::HighlightedText, kWhite);
    p.setColor(QPalette::Link, kIndigo);
    p.setColor(QPalette::ToolTipBase, kToolTip);
    p.setColor(QPalette::ToolTipText, kWhite);
    p.setColor(QPalette::Light, kWhite);
    p.setColor(QPalette::Midlight, kMidlight);
    p.setColor(QPalette::Mid, kMid);
    p.setColor(QPalette::Dark, kOutline);
    p.setColor(QPalette::Shadow, kShadow);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, kOnSurfaceDisabled);
    app.setPalette(p);

    // One family for Latin and Chinese at the platform's size times kTextScale, on the type scale: the
    // plain controls' size (sizes::kControlText where the platform's default is 9 points).
    QFont font = app.font();
    double pixels = font.pixelSize();
    if (font.pointSizeF() > 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
        pixels = font.pointSizeF() * dpi / 72.0;
    }
    font.setFamilies(textFamilies());
    font.setPixelSize(textPx(pixels * kTextScale));
    font.setWeight(QFont::Normal);
    app.setFont(font);
}

} // namespace welmora

#include "theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace welmora {

void applyTheme(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Tones of the indigo seed: light surfaces with a faint indigo tint, the seed itself for accents.
    const QColor surface(0xFB, 0xF8, 0xFF);
    const QColor container(0xE8, 0xEA, 0xF6);
    const QColor onSurface(0x1B, 0x1B, 0x21);
    const QColor outline(0x76, 0x77, 0x80);
    QPalette p;
    p.setColor(QPalette::Window, surface);
    p.setColor(QPalette::WindowText, onSurface);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xF3, 0xF2, 0xFA));
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::PlaceholderText, outline);
    p.setColor(QPalette::Button, container);
    p.setColor(QPalette::ButtonText, QColor(0x1A, 0x23, 0x6B));
    p.setColor(QPalette::Highlight, kSeedIndigo);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, kSeedIndigo);
    p.setColor(QPalette::ToolTipBase, QColor(0x30, 0x30, 0x36));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xDD, 0xDE, 0xEA));
    p.setColor(QPalette::Mid, QColor(0xC6, 0xC5, 0xD0));
    p.setColor(QPalette::Dark, outline);
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 90));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x1B, 0x1B, 0x21, 0x61));
    app.setPalette(p);

    QFont font = app.font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * kTextScale);
    else
        font.setPixelSize(qRound(font.pixelSize() * kTextScale));
    app.setFont(font);
}

} // namespace welmora

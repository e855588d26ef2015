#include "combined_plan_dialog.h"

#include "widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace welmora {

CombinedPlanDialog::CombinedPlanDialog(const QStringList& lines, double s, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("拼版"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(px(8 * s));
    for (const QString& text : lines) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setTextFont(label, sizes::kBodyText, s, m_lines.isEmpty());
        label->setStyleSheet(colourStyle(palette::kOnSurface));
        column->addWidget(label);
        m_lines << label;
    }
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setFixedSize(px(90 * s), px(40 * s));
    close->setStyleSheet(filledButtonStyle(palette::kIndigo, px(sizes::kButtonRadius * s)));
    m_orderSheet = new QPushButton(QStringLiteral("按拼版生成订购单"), this);
    m_orderSheet->setFixedHeight(px(40 * s));
    m_orderSheet->setStyleSheet(outlinedButtonStyle(palette::kIndigo, px(sizes::kButtonRadius * s)));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_orderSheet);
    buttons->addWidget(close);
    column->addLayout(buttons);
    setMinimumWidth(px(380 * s));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_orderSheet, &QPushButton::clicked, this, &CombinedPlanDialog::orderSheetRequested);
}

QStringList CombinedPlanDialog::lines() const
{
    QStringList texts;
    for (const QLabel* label : m_lines)
        texts << label->text();
    return texts;
}

} // namespace welmora

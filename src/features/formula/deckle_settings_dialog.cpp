#include "deckle_settings_dialog.h"

#include "core/units/decimal.h"
#include "core/units/units.h"
#include "widgets/ui_style.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace welmora {

DeckleSettingsDialog::DeckleSettingsDialog(const DeckleSettings& settings, SaveFunction save, double s,
                                           QWidget* parent)
    : QDialog(parent), m_saveFunction(std::move(save)), m_deckles(new QLineEdit(this)),
      m_minTrim(new QLineEdit(this)), m_maxOuts(new QLineEdit(this)),
      m_netArea(new QRadioButton(QString::fromUtf8(kChargeNetAreaLabel), this)),
      m_deckle(new QRadioButton(QString::fromUtf8(kChargeDeckleLabel), this)), m_message(new QLabel(this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)),
      m_save(new QPushButton(QStringLiteral("保存"), this))
{
    setWindowTitle(QStringLiteral("门幅设置"));
    setTextFont(this, sizes::kBodyText, s);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(px(10 * s));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("门幅（毫米）"), m_deckles);
    form->addRow(QStringLiteral("最小修边（毫米）"), m_minTrim);
    form->addRow(QStringLiteral("最多开数"), m_maxOuts);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_netArea);
    modes->addWidget(m_deckle);
    modes->addStretch(1);
    form->addRow(QStringLiteral("计价方式"), modes);
    column->addLayout(form);
    auto* hint = new QLabel(QStringLiteral("多个门幅用逗号分隔，如 1400,1600,1800"), this);
    hint->setStyleSheet(textStyle(textPx(sizes::kSmallText, s), palette::kOutline));
    column->addWidget(hint);
    column->addWidget(m_message);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(colourStyle(palette::kAlertRed));
    m_message->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    m_cancel->setStyleSheet(outlinedButtonStyle(palette::kAlertRed, px(sizes::kButtonRadius * s)));
    m_save->setStyleSheet(filledButtonStyle(palette::kAlertRed, px(sizes::kButtonRadius * s)));
    m_save->setDefault(true);
    for (QPushButton* button : {m_cancel, m_save})
        button->setFixedSize(px(90 * s), px(40 * s));
    setMinimumWidth(px(360 * s));

    auto* group = new QButtonGroup(this);
    group->addButton(m_netArea);
    group->addButton(m_deckle);
    m_deckles->setText(QString::fromStdString(deckleListText(settings.decklesMm)));
    m_minTrim->setText(QString::fromStdString(trimTrailingZeros(formatShortest(settings.minTrimMm))));
    m_maxOuts->setText(QString::number(settings.maxOuts));
    (settings.chargeMode == DeckleChargeMode::deckle ? m_deckle : m_netArea)->setChecked(true);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &DeckleSettingsDialog::onSaveClicked);
}

void DeckleSettingsDialog::onSaveClicked()
{
    const auto message = m_saveFunction(
        m_deckles->text().toStdString(), m_minTrim->text().toStdString(), m_maxOuts->text().toStdString(),
        m_deckle->isChecked() ? DeckleChargeMode::deckle : DeckleChargeMode::netArea);
    if (message) {
        m_message->setText(QString::fromStdString(*message));
        m_message->show();
        return;
    }
    accept();
}

} // namespace welmora

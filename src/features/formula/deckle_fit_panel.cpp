#include "deckle_fit_panel.h"

#include "core/units/decimal.h"
#include "core/units/units.h"
#include "widgets/ui_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace welmora {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

void setText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

const char* const kTitles[DeckleFitPanel::kTableColumns] = {"门幅×开数", "修边", "计价面积/片", "走纸长度",
                                                            "修边多付"};

} // namespace

DeckleFitPanel::DeckleFitPanel(QWidget* parent)
    : QWidget(parent), m_line(new QLabel(this)), m_tableButton(new QToolButton(this)),
      m_settingsButton(new QToolButton(this)), m_table(new QWidget(this)), m_caption(new QLabel(m_table)),
      m_grid(new QGridLayout)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The line on a row of its own, one line, its width the column's: a keystroke that changes its text
    // then never asks the page for a new layout. The buttons sit under it.
    column->addWidget(m_line);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_tableButton);
    buttons->addWidget(m_settingsButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(m_table);
    m_line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_tableButton->setText(QStringLiteral("门幅方案"));
    m_tableButton->setCheckable(true);
    m_settingsButton->setText(QStringLiteral("门幅设置"));
    auto* tableColumn = new QVBoxLayout(m_table);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->addWidget(m_caption);
    tableColumn->addLayout(m_grid);
    m_grid->setContentsMargins(0, 0, 0, 0);
    for (int r = 0; r <= kTableRows; ++r) {
        for (int c = 0; c < kTableColumns; ++c) {
            auto* cell = new QLabel(m_table);
            cell->setAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (r == 0)
                cell->setText(QString::fromUtf8(kTitles[c]));
            m_cells[static_cast<std::size_t>(r * kTableColumns + c)] = cell;
            m_grid->addWidget(cell, r, c);
        }
    }
    m_table->hide();
    connect(m_tableButton, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            fillTable();
        m_table->setVisible(on);
    });
    connect(m_settingsButton, &QToolButton::clicked, this, &DeckleFitPanel::settingsRequested);
    // Styled by the input column's setScale.
}

bool DeckleFitPanel::tableShown() const
{
    return m_table->isVisibleTo(this);
}

QString DeckleFitPanel::tableText(int row, int column) const
{
    if (row < 0 || row > kTableRows || column < 0 || column >= kTableColumns)
        return {};
    return m_cells[static_cast<std::size_t>(row * kTableColumns + column)]->text();
}

void DeckleFitPanel::setScale(double s)
{
    m_scale = s;
    setTextFont(m_line, sizes::kBodyText, s);
    const QString buttonStyle = flatToolButtonStyle(palette::kIndigo, textPx(sizes::kSecondaryText, s));
    for (QToolButton* button : {m_tableButton, m_settingsButton})
        button->setStyleSheet(buttonStyle);
    m_grid->setHorizontalSpacing(px(8 * s));
    m_grid->setVerticalSpacing(px(2 * s));
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const bool title = i < static_cast<std::size_t>(kTableColumns);
        m_cells[i]->setStyleSheet(title ? boldTextStyle(textPx(sizes::kSmallText, s), palette::kColumnTitle)
                                        : textStyle(textPx(sizes::kSmallText, s), palette::kTableText));
    }
    m_caption->setStyleSheet(textStyle(textPx(sizes::kSmallText, s), palette::kTableText));
}

void DeckleFitPanel::refresh(const DeckleQuote& quote, bool shown, LengthUnit unit, double unitPrice)
{
    if (isVisibleTo(parentWidget()) != shown)
        setVisible(shown);
    if (!shown)
        return;
    const DeckleCandidate* best = quote.fit.best();
    QString line;
    if (best) {
        line = q(deckleFitLine(*best, unit));
        if (quote.charged())
            line += QStringLiteral("，") + QString::fromUtf8(kChargeDeckleLabel);
    } else {
        line = q(quote.fit.message.value_or(kNoDeckleFitsMessage));
    }
    setText(m_line, line);
    const QString colour = best ? colourStyle(palette::kOnSurface) : colourStyle(palette::kAlertRed);
    if (m_line->styleSheet() != colour)
        m_line->setStyleSheet(colour);
    if (m_tableButton->isEnabled() != (best != nullptr))
        m_tableButton->setEnabled(best != nullptr);

    const bool same = quote.fit.candidates == m_quote.fit.candidates && quote.pieces == m_quote.pieces &&
                      unit == m_unit && unitPrice == m_unitPrice;
    if (!same) {
        m_quote = quote;
        m_unit = unit;
        m_unitPrice = unitPrice;
        m_tableDirty = true;
    }
    if (!best && m_tableButton->isChecked())
        m_tableButton->setChecked(false);
    if (tableShown())
        fillTable();
}

void DeckleFitPanel::fillTable()
{
    if (!m_tableDirty)
        return;
    m_tableDirty = false;
    const std::vector<DeckleCandidate> leading = leadingCandidates(m_quote.fit, kTableRows);
    // The net area is the blank's own, the same on every width.
    setText(m_caption, leading.empty() ? QString()
                                       : q("净面积 " + formatFixed(leading.front().netAreaM2, 4) +
                                           " ㎡/片 × " + std::to_string(m_quote.pieces) + " 片"));
    for (int r = 1; r <= kTableRows; ++r) {
        const auto at = static_cast<std::size_t>(r - 1);
        std::array<QString, kTableColumns> texts;
        if (at < leading.size()) {
            const DeckleCandidate& c = leading[at];
            texts = {q(deckleWidthText(c.deckleMm, m_unit) + "×" + std::to_string(c.outs) + "开"),
                     q(formatLength(m_unit, fromCm(c.trimCm, m_unit)) + unitLabel(m_unit) + " " +
                       formatFixed(c.trimPercent, 1) + "%"),
                     q(formatFixed(c.chargedAreaM2, 4) + " ㎡"), q(formatFixed(c.runLengthM, 1) + " m"),
                     q(formatFixed(trimCost(c, m_unitPrice, m_quote.pieces), 2) + " 元")};
        }
        for (int c = 0; c < kTableColumns; ++c)
            setText(m_cells[static_cast<std::size_t>(r * kTableColumns + c)],
                    texts[static_cast<std::size_t>(c)]);
    }
}

} // namespace welmora

#include "formula_preview_column.h"

#include "core/box/box_metrics.h"
#include "core/units/units.h"
#include "formula_preview_inputs.h"
#include "widgets/box_preview.h"
#include "widgets/preview_detail_table_widget.h"
#include "widgets/preview_toolbar.h"
#include "widgets/ui_style.h"
#include "widgets/upload_section.h"

#include <QFrame>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace welmora {

namespace {

bool sameInputs(const BoxPreviewInputs& a, const BoxPreviewInputs& b)
{
    return a.style == b.style && a.length == b.length && a.width == b.width && a.height == b.height &&
           a.ear == b.ear && a.connection == b.connection && a.s == b.s && a.compact == b.compact &&
           a.showToolbar == b.showToolbar && a.unit == b.unit;
}

} // namespace

FormulaPreviewColumn::FormulaPreviewColumn(QWidget* parent)
    : QWidget(parent), m_previewButton(new QPushButton(QStringLiteral("预览"), this)),
      m_emptyCard(new QFrame(this)), m_card(new QFrame(this)), m_cardLayout(new QVBoxLayout(m_card)),
      m_detailTable(new PreviewDetailTableWidget(this)), m_uploadSection(new UploadSection(true, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_previewButton);
    column->addWidget(m_emptyCard);
    column->addWidget(m_card);
    column->addWidget(m_detailTable);
    column->addWidget(m_uploadSection);
    column->addStretch(1);
    m_emptyCard->setObjectName(QStringLiteral("emptyCard"));
    m_card->setObjectName(QStringLiteral("previewCard"));
    m_emptyCard->hide();
    connect(m_previewButton, &QPushButton::clicked, this, &FormulaPreviewColumn::previewClicked);
}

BoxPreview* FormulaPreviewColumn::currentPreview() const
{
    if (m_shownTab < 0 || m_shownTab > 1 || !m_card->isVisibleTo(this))
        return nullptr;
    return m_previews[m_shownTab];
}

BoxPreview* FormulaPreviewColumn::previewFor(int tab, const BoxPreviewInputs& inputs)
{
    BoxPreview*& preview = m_previews[tab];
    if (!preview) {
        preview = tab == kCartonTab ? static_cast<BoxPreview*>(new CartonBoxPreview(inputs, m_card))
                                    : static_cast<BoxPreview*>(new PaperBoxPreview(inputs, m_card));
        m_lastInputs[tab] = inputs;
        ++m_previewUpdates;
        m_cardLayout->addWidget(preview);
        connect(preview, &BoxPreview::toastRequested, this, &FormulaPreviewColumn::toastRequested);
    }
    return preview;
}

void FormulaPreviewColumn::applyCardStyle(bool card, double s)
{
    const int mode = card ? 1 : 0;
    if (mode == m_cardMode && s == m_cardScale)
        return;
    m_cardMode = mode;
    m_cardScale = s;
    const int radius = px(sizes::kCardRadius * s);
    m_card->setStyleSheet(card ? panelStyle(QStringLiteral("previewCard"), palette::kWhite, radius)
                               : QStringLiteral("#previewCard { background: transparent; }"));
    m_cardLayout->setContentsMargins(card ? px(8 * s) : 0, card ? px(8 * s) : 0, card ? px(8 * s) : 0,
                                     card ? px(8 * s) : 0);
}

void FormulaPreviewColumn::refresh(const FormulaWorkspace& ws, const CalcOutcome& live, double s)
{
    const int tab = ws.currentTab();
    // The plain sheet is previewed like every box: its drawing is the sheet.
    const bool enabled = !live.message;
    if (m_previewButton->isEnabled() != enabled)
        m_previewButton->setEnabled(enabled);
    if (s != m_scale) {
        m_previewButton->setStyleSheet(
            QStringLiteral("QPushButton { min-height: %1px; border: 1px solid %4; border-radius: %2px;"
                           " color: %4; background: %5; font-size: %3px; }"
                           "QPushButton:disabled { color: %6; border-color: %7; background: %8; }")
                .arg(px(36 * s))
                .arg(px(sizes::kButtonRadius * s))
                .arg(textPx(sizes::kBodyText, s))
                .arg(css(palette::kAlertRed), css(palette::kWhite), css(palette::kDisabledText),
                     css(palette::kDisabledBorder), css(palette::kDisabledBackground)));
        m_emptyCard->setFixedHeight(px(340 * s));
        m_emptyCard->setStyleSheet(
            panelStyle(QStringLiteral("emptyCard"), palette::kWhite, px(sizes::kCardRadius * s)));
    }
    if (!m_card->isVisibleTo(this))
        m_card->setVisible(true);
    // A box the calculation rejects has no sizes to list and nothing to attach files to: the panel stands
    // alone with its message.
    const bool boxShown = tab <= 1 && !live.message;
    m_uploadSection->setFiles(ws.uploadedFiles(), s);
    if (m_uploadSection->isVisibleTo(this) != boxShown)
        m_uploadSection->setVisible(boxShown);
    const bool tableShown = boxShown;
    if (m_detailTable->isVisibleTo(this) != tableShown)
        m_detailTable->setVisible(tableShown);
    if (tableShown) {
        const PreviewDetailTable table = buildPreviewDetailTable(formulaDetailInputs(ws, live));
        if (table.rows != m_lastRows || s != m_tableScale) {
            m_lastRows = table.rows;
            m_tableScale = s;
            m_detailTable->setTable(table, s);
        }
    }
    if (tab > 1) {
        m_scale = s;
        orderFocus();
        return;
    }
    applyCardStyle(!live.message, s);
    m_scale = s;

    const BoxPreviewInputs inputs = formulaPreviewInputs(ws, live, s);
    BoxPreview* preview = previewFor(tab, inputs);
    if (!m_lastInputs[tab] || !sameInputs(*m_lastInputs[tab], inputs)) {
        m_lastInputs[tab] = inputs;
        preview->setInputs(inputs);
        ++m_previewUpdates;
    }
    preview->setDielineRequest(ws.calcRequest());
    if (m_shownTab != tab) {
        m_shownTab = tab;
        for (int t = 0; t < 2; ++t) {
            if (m_previews[t])
                m_previews[t]->setVisible(t == tab);
        }
    }
    orderFocus();
}

void FormulaPreviewColumn::orderFocus()
{
    // "预览", the panel's toolbar, then the attachments. The toolbar and the attachment rows are made
    // anew when the scale or the files change, and new widgets join the end of the window's Tab chain,
    // so the order is set again whenever one of them is new.
    QList<QWidget*> chain{m_previewButton};
    for (BoxPreview* preview : m_previews) {
        if (preview && preview->toolbar())
            for (const char* label : {"放大", "缩小", "居中", "下载"})
                if (QWidget* b = preview->toolbar()->button(QString::fromUtf8(label)))
                    chain << b;
    }
    if (m_uploadSection->uploadButton())
        chain << m_uploadSection->uploadButton();
    for (int row = 0; m_uploadSection->removeButton(row); ++row)
        chain << m_uploadSection->removeButton(row);
    if (chain == m_focusChain)
        return;
    m_focusChain = chain;
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

} // namespace welmora

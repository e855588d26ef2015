/*
 * Collects a snapshot of the calculator's current result and shows it in a popup above the window.
 * previewPopupData() fills the snapshot, openPreviewPopup() hands it to the popup, and
 * buildContent() turns it into widgets whenever the sheet asks for them.
 */
#include "preview_popup.h"

#include "formula_preview_inputs.h"
#include "widgets/preview_content.h"

namespace welmora {

PreviewPopupData previewPopupData(const FormulaWorkspace& ws, double s)
{
    // Calculated once and used for both the drawing and the table, so the two cannot disagree.
    const CalcOutcome live = ws.liveResult();
    PreviewPopupData data;
    data.isCarton = ws.currentTab() == 1;
    data.preview = formulaPreviewInputs(ws, live, s);
    data.preview.compact = true;
    data.preview.showToolbar = false;
    data.table = buildPreviewDetailTable(formulaDetailInputs(ws, live));
    data.files = ws.uploadedFiles();
    data.s = s;
    return data;
}

namespace {

PreviewSheetOptions popupOptions(double s)
{
    PreviewSheetOptions options;
    options.title = QStringLiteral("预览");
    options.s = s;
    return options;
}

} // namespace

// The builder holds its own copy of the data: the base class is constructed before m_data, so it
// could not read that member yet.
PreviewPopup::PreviewPopup(QWidget* window, PreviewPopupData data)
    : PreviewSheet(
          window, popupOptions(data.s),
          [data](bool showBorder, QWidget* parent) { return buildContent(data, showBorder, parent); }),
      m_data(std::move(data))
{}

QWidget* PreviewPopup::buildContent(const PreviewPopupData& data, bool showBorder, QWidget* parent)
{
    return buildPreviewContent(
        PreviewContentData{data.isCarton, data.preview, data.table, data.files, data.s}, showBorder, parent);
}

PreviewPopup* openPreviewPopup(QWidget* anchor, PreviewPopupData data)
{
    QWidget* window = anchor->window();
    auto* popup = new PreviewPopup(window, std::move(data));
    popup->show();
    popup->raise();
    popup->setFocus();
    return popup;
}

} // namespace welmora

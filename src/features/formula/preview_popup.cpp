#include "preview_popup.h"

#include "formula_preview_column.h"
#include "widgets/preview_content.h"

#include <QDate>

namespace welmora {

PreviewDetailInputs previewDetailInputs(const FormulaWorkspace& ws, const CalcOutcome& live)
{
    PreviewDetailInputs in;
    in.unit = ws.displayUnit();
    in.input = live.input;
    in.metrics = live.metrics;
    in.userName = ws.userName();
    in.quantity = ws.input(FormulaInput::quantity);
    in.material = ws.input(FormulaInput::material);
    in.note = ws.input(FormulaInput::note);
    in.styleWord = ws.styleWord();
    in.continuousCrease = ws.continuousCrease();
    in.doubleOneMainOneSideArea = ws.doubleOneMainOneSideArea();
    const QDate today = QDate::currentDate();
    in.today = LocalDateTime{today.year(), today.month(), today.day()};
    return in;
}

PreviewPopupData previewPopupData(const FormulaWorkspace& ws, double s)
{
    const CalcOutcome live = ws.liveResult();
    PreviewPopupData data;
    data.isCarton = ws.currentTab() == 1;
    data.preview = FormulaPreviewColumn::previewInputs(ws, live, s);
    data.preview.compact = true;
    data.preview.showToolbar = false;
    data.table = buildPreviewDetailTable(previewDetailInputs(ws, live));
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

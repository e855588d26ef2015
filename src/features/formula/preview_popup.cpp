#include "preview_popup.h"

#include "formula_preview_column.h"
#include "widgets/upload_section.h"
#include "widgets/box_preview.h"
#include "widgets/preview_detail_table_widget.h"

#include <QDate>
#include <QFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

int px(double value)
{
    return std::max(1, static_cast<int>(std::lround(value)));
}

} // namespace

PreviewDetailInputs previewDetailInputs(const FormulaWorkspace& ws, const LiveResult& live)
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
    const LiveResult live = ws.liveResult();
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
    : PreviewSheet(window, popupOptions(data.s),
                   [data](bool showBorder, QWidget* parent) { return buildContent(data, showBorder, parent); }),
      m_data(std::move(data))
{
}

QWidget* PreviewPopup::buildContent(const PreviewPopupData& data, bool showBorder, QWidget* parent)
{
    const double s = data.s;
    auto* content = new QFrame(parent);
    content->setObjectName("previewPopupContent");
    content->setStyleSheet(showBorder
                               ? "#previewPopupContent { background: white; border: 1px solid #e5e5e5; }"
                               : "#previewPopupContent { background: white; border: none; }");
    auto* layout = new QVBoxLayout(content);
    const int inset = showBorder ? px(8 * s) : 0;
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(px(10 * s));

    BoxPreview* panel = data.isCarton ? static_cast<BoxPreview*>(new CartonBoxPreview(data.preview, content))
                                      : static_cast<BoxPreview*>(new PaperBoxPreview(data.preview, content));
    layout->addWidget(panel);

    auto* table = new PreviewDetailTableWidget(content);
    table->setTable(data.table, s);
    layout->addWidget(table);

    // The same attachment rows as on the page, without the upload button and the close icons: the popup
    // is for looking and exporting, not for managing them.
    auto* uploads = new UploadSection(false, content);
    uploads->setFiles(data.files, s);
    layout->addWidget(uploads);
    layout->addStretch(0);
    return content;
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

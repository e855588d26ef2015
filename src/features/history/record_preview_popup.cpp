#include "record_preview_popup.h"

#include "core/box/dieline.h"
#include "core/records/record_request.h"
#include "history_page.h"
#include "platform/standard_folders.h"
#include "widgets/dieline_export.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QPointer>
#include <QPushButton>
#include <exception>

namespace welmora {

namespace {

PreviewSheetOptions sheetOptions(double s)
{
    PreviewSheetOptions options;
    options.title = QStringLiteral("订单详情");
    options.bottomSheet = true;
    options.shareButton = true;
    // The record's capture keeps what the screen shows, without a white canvas under it.
    options.captureOnWhite = false;
    options.captureFailure = QStringLiteral("capture failed");
    options.s = s;
    return options;
}

} // namespace

RecordPreviewPopup::RecordPreviewPopup(QWidget* window, RecordPreviewData data)
    : PreviewSheet(window, sheetOptions(data.content.s),
                   [content = data.content](bool showBorder, QWidget* parent) {
                       return buildPreviewContent(content, showBorder, parent);
                   }),
      m_data(std::move(data))
{
    m_dielineButton = addActionButton(QStringLiteral("导出刀线图"));
    connect(m_dielineButton, &QPushButton::clicked, this, &RecordPreviewPopup::exportDieline);
    m_recalculateButton = addActionButton(QStringLiteral("再次计算"));
    connect(m_recalculateButton, &QPushButton::clicked, this, [this] {
        const RecordValues record = m_data.record;
        closePopup();
        emit recalculateRequested(record);
    });
}

void RecordPreviewPopup::exportDieline()
{
    const QPointer<RecordPreviewPopup> alive(this);
    try {
        const Expected<Dieline> dieline =
            buildDieline(recordCalcRequest(m_data.record, m_data.content.preview.unit), DielineSettings{});
        if (!dieline) {
            toast()->showMessage({Severity::Info, "无法导出刀线图：" + dieline.error()});
            return;
        }
        const auto message = exportDielineWithDialog(this, *dieline, StandardFolders::documentsDir());
        if (alive && message)
            toast()->showMessage(*message);
    } catch (const std::exception& error) {
        if (alive)
            toast()->showMessage({Severity::Info, "导出失败：" + std::string(error.what())});
    }
}

RecordPreviewPopup* openRecordPreviewPopup(QWidget* anchor, RecordPreviewData data)
{
    auto* popup = new RecordPreviewPopup(anchor->window(), std::move(data));
    popup->show();
    popup->raise();
    popup->setFocus();
    return popup;
}

void connectRecordPreview(HistoryPage& page, AppDatabase& database, UtcOffset offset)
{
    HistoryPage* pagePointer = &page;
    QObject::connect(
        &page, &HistoryPage::recordPreviewRequested, &page,
        [pagePointer, &database, offset](const RecordValues& row) {
            const double s = pagePointer->scale() > 0 ? pagePointer->scale() : uiScale(pagePointer->width());
            RecordPreviewData data;
            try {
                data = prepareRecordPreview(row, database, pagePointer->model().displayUnit(), offset, s);
            } catch (const std::exception& error) {
                // The record could not be read: no preview, and the page says why rather than
                // leaving the click without an answer.
                pagePointer->toast()->showMessage(
                    errorMessage(kOperationFailedPrefix + std::string(error.what())));
                return;
            }
            if (!pagePointer->isVisible())
                return;
            RecordPreviewPopup* popup = openRecordPreviewPopup(pagePointer, std::move(data));
            QObject::connect(
                popup, &PreviewSheet::toastRequested, pagePointer,
                [pagePointer](const UserMessage& message) { pagePointer->toast()->showMessage(message); });
            QObject::connect(popup, &RecordPreviewPopup::recalculateRequested, pagePointer,
                             &HistoryPage::recalculateRequested);
        });
}

} // namespace welmora

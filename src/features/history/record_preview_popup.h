#pragma once

#include "core/base/local_time.h"
#include "history_model.h"
#include "record_preview.h"
#include "widgets/preview_sheet.h"

namespace welmora {

class HistoryPage;

// The history's record preview "订单详情": a bottom sheet 90 % of the window high with the record's box
// panel, detail table and attachments, "分享" and "导出" for the whole content as one PNG, and
// "导出刀线图": the record's dieline as DXF, DXF 2000, SVG or PDF, drawn from the record alone
// (recordCalcRequest) exactly as the calculator's preview exports it, and "再次计算".
class RecordPreviewPopup : public PreviewSheet
{
    Q_OBJECT

public:
    RecordPreviewPopup(QWidget* window, RecordPreviewData data);

    const RecordPreviewData& data() const { return m_data; }
    QPushButton* dielineButton() const { return m_dielineButton; }
    QPushButton* recalculateButton() const { return m_recalculateButton; }
    void exportDieline();

signals:
    // "再次计算": the record back in the calculator; the sheet closes.
    void recalculateRequested(const welmora::RecordValues& record);

private:
    QPushButton* m_dielineButton = nullptr;
    QPushButton* m_recalculateButton = nullptr;
    RecordPreviewData m_data;
};

// Opens the sheet over the window that holds `anchor`; it deletes itself when closed.
RecordPreviewPopup* openRecordPreviewPopup(QWidget* anchor, RecordPreviewData data);

// A click on a row of the page opens the record's preview; its messages go to the page's bar.
void connectRecordPreview(HistoryPage& page, AppDatabase& database, UtcOffset offset = systemUtcOffset());

} // namespace welmora

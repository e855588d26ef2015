#pragma once

#include "core/documents/preview_detail_table.h"
#include "formula_workspace.h"
#include "widgets/box_preview_model.h"
#include "widgets/preview_sheet.h"

#include <QWidget>

namespace welmora {

// Everything the popup's content shows; gathered once when it opens.
struct PreviewPopupData
{
    bool isCarton = false;
    BoxPreviewInputs preview;
    PreviewDetailTable table;
    std::vector<UploadedFile> files;
    double s = 1;
};

PreviewPopupData previewPopupData(const FormulaWorkspace& workspace, double s);

// The calculator's preview popup: a dialog over the dimmed window titled "预览" with the box panel,
// the detail table and the attachments, and "导出", which saves the content as one long PNG.
// Messages go through toastRequested(); the page shows them.
class PreviewPopup : public PreviewSheet
{
    Q_OBJECT

public:
    PreviewPopup(QWidget* window, PreviewPopupData data);

    const PreviewPopupData& data() const { return m_data; }

    // The popup's content: the box panel, the detail table and the attachments without buttons.
    static QWidget* buildContent(const PreviewPopupData& data, bool showBorder, QWidget* parent);

private:
    PreviewPopupData m_data;
};

// Opens the popup over the window that holds `anchor`; it deletes itself when closed.
PreviewPopup* openPreviewPopup(QWidget* anchor, PreviewPopupData data);

} // namespace welmora

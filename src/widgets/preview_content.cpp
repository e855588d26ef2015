#include "preview_content.h"

#include "box_preview.h"
#include "preview_detail_table_widget.h"
#include "ui_style.h"
#include "upload_section.h"

#include <QFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace welmora {

QWidget* buildPreviewContent(const PreviewContentData& data, bool showBorder, QWidget* parent)
{
    const double s = data.s;
    auto* content = new QFrame(parent);
    content->setObjectName("previewPopupContent");
    content->setStyleSheet(
        showBorder ? QStringLiteral("#previewPopupContent { background: %1; border: 1px solid %2; }")
                         .arg(css(palette::kWhite), css(palette::kContentBorder))
                   : QStringLiteral("#previewPopupContent { background: %1; border: none; }")
                         .arg(css(palette::kWhite)));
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

    // The same attachment rows as on the calculator page, without the upload button and the close
    // icons: a preview is for looking and exporting, not for managing them.
    auto* uploads = new UploadSection(false, content);
    uploads->setFiles(data.files, s);
    layout->addWidget(uploads);
    layout->addStretch(0);
    return content;
}

} // namespace welmora

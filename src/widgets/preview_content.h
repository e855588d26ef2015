#pragma once

#include "box_preview_model.h"
#include "core/documents/preview_detail_table.h"
#include "core/records/uploaded_file.h"

#include <vector>

class QWidget;

namespace welmora {

// What a preview's content shows: the box panel, the detail table and the attachments.
struct PreviewContentData
{
    bool isCarton = false;
    BoxPreviewInputs preview; // compact, without toolbar
    PreviewDetailTable table;
    std::vector<UploadedFile> files; // shown as images when their type is "image"
    double s = 1;
};

// The content of the calculator's and the history's previews, on white: the carton or board panel, a
// gap, the detail table, and the attachment rows without buttons. With showBorder it has a thin grey
// border and small insets (on screen); without, it is what the exported image shows.
QWidget* buildPreviewContent(const PreviewContentData& data, bool showBorder, QWidget* parent);

} // namespace welmora

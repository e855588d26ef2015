#pragma once

#include "core/base/local_time.h"
#include "core/records/record_values.h"
#include "widgets/preview_content.h"

#include <string>
#include <vector>

namespace welmora {

class AppDatabase;

// What the history's record preview shows, fixed when it opens.
struct RecordPreviewData
{
    RecordValues record;             // as read again from the database, else the row's copy
    std::vector<UploadedFile> files; // attachment references as stored
    PreviewContentData content;
};

// The record's own attachments: the payload's "uploadedFiles", else the record's single image path.
// Nothing else is consulted: what the calculator holds now belongs to the next calculation, not to this
// record. An unreadable payload counts as none.
std::vector<UploadedFile> recordAttachments(const RecordValues& record);

// Opening the preview for a clicked row: reads the record again (a row deleted meanwhile, or a draft,
// opens from the row's copy) and builds what the sheet shows. Viewing writes nothing. Throws the store's
// errors.
RecordPreviewData prepareRecordPreview(const RecordValues& row, AppDatabase& database, LengthUnit displayUnit,
                                       const UtcOffset& offset, double s);

} // namespace welmora

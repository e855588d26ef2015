#pragma once

#include "core/local_time.h"
#include "core/record_values.h"
#include "widgets/preview_content.h"

#include <string>
#include <vector>

namespace welmora {

class AppDatabase;
class SettingsStore;

// What the history's record preview shows, fixed when it opens.
struct RecordPreviewData
{
    RecordValues record;             // as read again from the database, else the row's copy
    std::vector<UploadedFile> files; // attachment references as stored
    PreviewContentData content;
};

// The record's attachments, from the first source that gives any: the payload's "uploadedFiles", the
// record's single image path, then the calculator's current list in the settings, then the calculator's
// single image of earlier releases. Unreadable sources count as empty.
std::vector<UploadedFile> recordAttachments(const RecordValues& record, const SettingsStore& settings);

// Writes the references into the record (payload member "uploadedFiles" and the first image's path).
// A draft's id matches no calculation and changes nothing. Throws the store's errors.
void storeRecordAttachments(const RecordValues& record, const std::vector<UploadedFile>& files,
                            AppDatabase& database);

// Opening the preview for a clicked row: reads the record again, finds its attachments and, when there
// are any, stores them into the record, so that a record saved before its attachments keeps the ones the
// calculator holds now. Throws the store's errors.
RecordPreviewData prepareRecordPreview(const RecordValues& row, const SettingsStore& settings,
                                       AppDatabase& database, const std::string& displayUnit,
                                       const UtcOffset& offset, double s);

} // namespace welmora

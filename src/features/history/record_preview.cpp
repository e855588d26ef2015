#include "record_preview.h"

#include "core/base/text_utils.h"
#include "core/box/paper_box_type.h"
#include "core/box/parameter_form_value.h"
#include "core/documents/record_detail_table.h"
#include "core/records/uploaded_file_ref.h"
#include "storage/calc_record_store.h"

namespace welmora {

namespace {

// A JSON object from a stored text; anything else is an empty object.
Json payloadObject(const std::optional<std::string>& text)
{
    if (!text || trim(*text).empty())
        return Json::object();
    Json decoded = Json::parse(*text, nullptr, false);
    return !decoded.is_discarded() && decoded.is_object() ? decoded : Json::object();
}

std::vector<UploadedFile> singleImage(const Json& path)
{
    if (!path.is_string())
        return {};
    const std::string trimmed = trim(path.get<std::string>());
    if (trimmed.empty())
        return {};
    return {imageRefFromPath(trimmed)};
}

} // namespace

std::vector<UploadedFile> recordAttachments(const RecordValues& record)
{
    const Json payload = payloadObject(record.payloadJson);
    if (std::vector<UploadedFile> files = uploadedFileRefsFromJson(payload.value("uploadedFiles", Json()));
        !files.empty())
        return files;
    if (record.uploadedImagePath)
        return singleImage(Json(*record.uploadedImagePath));
    return {};
}

RecordPreviewData prepareRecordPreview(const RecordValues& row, AppDatabase& database, LengthUnit displayUnit,
                                       const UtcOffset& offset, double s)
{
    RecordPreviewData data;
    const std::optional<CalcRecord> stored = CalcRecordStore(database).getById(row.id);
    data.record = stored ? RecordValues(*stored) : row;
    data.files = recordAttachments(data.record);

    const RecordValues& r = data.record;
    PreviewContentData& content = data.content;
    content.isCarton = r.topTab == kCartonTabTitle;
    content.preview.style = typeByTitle(r.boxType);
    content.preview.length = r.length;
    content.preview.width = r.width;
    content.preview.height = r.height;
    content.preview.ear = r.ear;
    content.preview.connection = r.connection;
    content.preview.s = s;
    content.preview.compact = true;
    content.preview.showToolbar = false;
    content.preview.unit = displayUnit;
    content.table = buildRecordDetailTable(r, displayUnit, toLocalDateTime(r.createdAt, offset));
    // The list draws a thumbnail for every reference that counts as an image.
    for (const UploadedFile& file : data.files)
        content.files.push_back(UploadedFile{file.path, file.name, isImageRef(file) ? "image" : file.type});
    content.s = s;
    return data;
}

} // namespace welmora

#include "core/records/uploaded_file_ref.h"

#include "core/base/text_utils.h"

namespace welmora {

std::optional<UploadedFile> tryUploadedFileRefFromJson(const Json& value)
{
    std::optional<UploadedFile> ref = tryUploadedFileFromJson(value);
    if (ref)
        ref->type = value.contains("type") ? trim(attachmentFieldText(value["type"])) : std::string("file");
    return ref;
}

std::vector<UploadedFile> uploadedFileRefsFromJson(const Json& items)
{
    std::vector<UploadedFile> refs;
    if (!items.is_array())
        return refs;
    for (const Json& item : items)
        if (std::optional<UploadedFile> ref = tryUploadedFileRefFromJson(item))
            refs.push_back(std::move(*ref));
    return refs;
}

Json toRefJson(const UploadedFile& ref)
{
    return Json{{"path", ref.path}, {"name", ref.name}, {"type", ref.type}};
}

Json uploadedFileRefsToJson(const std::vector<UploadedFile>& refs)
{
    Json items = Json::array();
    for (const UploadedFile& ref : refs)
        items.push_back(toRefJson(ref));
    return items;
}

bool isImageRef(const UploadedFile& ref)
{
    return ref.type == "image" || isImageName(ref.name);
}

UploadedFile imageRefFromPath(std::string_view path)
{
    const std::string trimmed = trim(path);
    std::string name = attachmentNameFromPath(trimmed);
    return UploadedFile{trimmed, name.empty() ? trimmed : std::move(name), "image"};
}

std::string firstImageRefPath(const std::vector<UploadedFile>& refs)
{
    for (const UploadedFile& ref : refs)
        if (isImageRef(ref))
            return trim(ref.path);
    return {};
}

} // namespace welmora

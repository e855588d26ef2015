#include "core/records/uploaded_file.h"

#include "core/base/text_utils.h"

#include <algorithm>
#include <cctype>

namespace welmora {

std::string attachmentNameFromPath(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return trim(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string attachmentFieldText(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return value.get<std::string>();
    return value.dump();
}

std::string plainExtension(std::string_view name)
{
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot + 1 >= name.size())
        return {};
    const std::string_view tail = name.substr(dot + 1);
    if (tail.size() > kMaxExtensionLength)
        return {};
    const bool plain = std::all_of(tail.begin(), tail.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80;
    });
    return plain ? "." + std::string(tail) : std::string();
}

bool isImageName(std::string_view name)
{
    std::string ext = plainExtension(name);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    static const char* const kImages[] = {".jpg", ".jpeg", ".png", ".webp", ".gif", ".bmp"};
    return std::any_of(std::begin(kImages), std::end(kImages), [&](const char* e) { return ext == e; });
}

UploadedFile makeUploadedFile(std::string path, std::string name)
{
    const bool image = isImageName(name);
    return UploadedFile{std::move(path), std::move(name), image ? "image" : "file"};
}

Json toJson(const UploadedFile& file)
{
    return Json{
        {"path", file.path}, {"name", file.name}, {"type", isImageName(file.name) ? "image" : "file"}};
}

std::optional<UploadedFile> tryUploadedFileFromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::string path = trim(attachmentFieldText(value.value("path", Json())));
    if (path.empty())
        return std::nullopt;
    std::string name = trim(attachmentFieldText(value.value("name", Json())));
    if (name.empty())
        name = attachmentNameFromPath(path);
    return makeUploadedFile(path, name);
}

Json uploadedFilesToJson(const std::vector<UploadedFile>& files)
{
    Json items = Json::array();
    for (const UploadedFile& file : files)
        items.push_back(toJson(file));
    return items;
}

std::string firstImagePath(const std::vector<UploadedFile>& files)
{
    for (const UploadedFile& file : files) {
        const std::string path = trim(file.path);
        if (!path.empty() && isImageName(file.name))
            return path;
    }
    return {};
}

std::string uploadCopyName(std::int64_t pickMillis, int position, std::string_view pickedName)
{
    return "file_" + std::to_string(pickMillis) + "_" + std::to_string(position) + plainExtension(pickedName);
}

} // namespace welmora

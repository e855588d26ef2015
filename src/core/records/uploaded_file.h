#pragma once

#include "core/base/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// An attachment of the calculation: the copy in the program's "uploads" folder and the name the user
// picked it by. `type` is "image" or "file", derived from the name.
struct UploadedFile
{
    std::string path;
    std::string name;
    std::string type;
    bool operator==(const UploadedFile&) const = default;
};

// True for .jpg, .jpeg, .png, .webp, .gif and .bmp, in any case.
bool isImageName(std::string_view name);

UploadedFile makeUploadedFile(std::string path, std::string name);

// {"path", "name", "type"}.
Json toJson(const UploadedFile& file);
// None for an empty path; an empty name falls back to the path's last component.
std::optional<UploadedFile> tryUploadedFileFromJson(const Json& value);
Json uploadedFilesToJson(const std::vector<UploadedFile>& files);

// The trimmed path of the first image with a path, or the empty text.
std::string firstImagePath(const std::vector<UploadedFile>& files);

// The name an attachment takes from its path when none is stored: the trimmed last component after
// either separator, so that it reads back the same once stored.
std::string attachmentNameFromPath(std::string_view path);
// A stored attachment field as text: strings as they are, numbers and other values by their JSON text
// (as a loosely typed reader would), null as the empty text.
std::string attachmentFieldText(const Json& value);

// The longest extension a copy keeps (".jpeg", ".xlsx" and the like are far shorter). A longer one would
// make a name the file system refuses ("File name too long"), so it is dropped.
inline constexpr std::size_t kMaxExtensionLength = 16;

// ".png" for "a.png": the dot and the letters and digits after the last dot. Anything else after the
// dot (a separator, a blank, nothing at all), or more than kMaxExtensionLength characters, means no
// extension, so a copy's name can never leave its folder, carry odd characters or grow too long.
std::string plainExtension(std::string_view name);

// "file_<t>_<i><ext>".
std::string uploadCopyName(std::int64_t pickMillis, int position, std::string_view pickedName);

} // namespace welmora

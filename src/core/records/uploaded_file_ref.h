#pragma once

#include "core/base/json.h"
#include "core/records/uploaded_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// Attachments as a stored record names them. Unlike the calculator's own list, the type is the stored
// one ("file" when it is missing), and an attachment counts as an image when its type says so or its
// name has an image extension.
std::optional<UploadedFile> tryUploadedFileRefFromJson(const Json& value);
// The elements of a JSON array that are objects and give a reference; anything else gives none.
std::vector<UploadedFile> uploadedFileRefsFromJson(const Json& items);
Json toRefJson(const UploadedFile& ref);
Json uploadedFileRefsToJson(const std::vector<UploadedFile>& refs);

bool isImageRef(const UploadedFile& ref);
// One image reference for a bare path, named after its last component.
UploadedFile imageRefFromPath(std::string_view path);
// The trimmed path of the first image reference, or the empty text.
std::string firstImageRefPath(const std::vector<UploadedFile>& refs);

} // namespace welmora

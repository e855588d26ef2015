#include "file_write.h"

#include "formats/file_writer.h"

#include <filesystem>
#include <string_view>

namespace welmora {

std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = path.toUtf8();
    const std::filesystem::path file(std::u8string(name.begin(), name.end()));
    if (const auto error = writeFileReplacing(
            file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return QString::fromStdString(*error);
    return std::nullopt;
}

} // namespace welmora

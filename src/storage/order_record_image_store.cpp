#include "order_record_image_store.h"

#include "order_record_store.h"
#include "storage_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace welmora {

namespace {

std::string utf8(const std::filesystem::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

// The record must never point at a file that only half reached the disk, so the bytes are synced
// before the record is written.
void writeSynced(const std::filesystem::path& file, std::string_view bytes)
{
#ifdef _WIN32
    FILE* stream = _wfopen(file.c_str(), L"wb");
#else
    FILE* stream = std::fopen(file.c_str(), "wb");
#endif
    if (!stream)
        throw StorageError("无法创建订单图片 " + utf8(file) + "：" + std::strerror(errno));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    ok = std::fflush(stream) == 0 && ok;
#ifdef _WIN32
    ok = _commit(_fileno(stream)) == 0 && ok;
#else
    ok = fsync(fileno(stream)) == 0 && ok;
#endif
    const int writeErrno = errno;
    ok = std::fclose(stream) == 0 && ok;
    if (!ok)
        throw StorageError("无法写入订单图片 " + utf8(file) + "：" +
                           std::strerror(writeErrno ? writeErrno : errno));
}

} // namespace

OrderRecordImageStore::Clock OrderRecordImageStore::systemClock()
{
    return [] { return std::chrono::system_clock::now(); };
}

OrderRecordImageStore::OrderRecordImageStore(FolderProvider documentsFolder, AppDatabase& database)
    : OrderRecordImageStore(std::move(documentsFolder), [&database](const OrderRecord& record) {
          OrderRecordStore(database).insert(record);
      })
{}

OrderRecordImageStore::OrderRecordImageStore(FolderProvider documentsFolder, Inserter inserter, Clock clock)
    : m_documentsFolder(std::move(documentsFolder)), m_inserter(std::move(inserter)),
      m_clock(std::move(clock))
{}

OrderRecord OrderRecordImageStore::saveGeneratedOrder(std::string_view imageBytes,
                                                      const std::string& displayName,
                                                      std::int64_t recordCount,
                                                      const std::string& supplierName) const
{
    const std::filesystem::path folder = m_documentsFolder();

    using namespace std::chrono;
    const auto now = m_clock();
    const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count();
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count();

    OrderRecord record;
    record.id = std::to_string(micros);
    record.createdAt = millis;
    record.supplierName = supplierName;
    record.displayName = displayName;
    const std::filesystem::path imagePath = folder / ("order_" + record.id + ".png");
    record.imagePath = utf8(imagePath);
    record.recordCount = recordCount;

    try {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        writeSynced(imagePath, imageBytes);
        m_inserter(record);
    } catch (...) {
        // A sheet without its record would never be listed nor deleted; the first error is what counts.
        std::error_code ignored;
        if (std::filesystem::exists(imagePath, ignored))
            std::filesystem::remove(imagePath, ignored);
        throw;
    }
    return record;
}

} // namespace welmora

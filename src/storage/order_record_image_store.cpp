#include "order_record_image_store.h"

#include "formats/file_writer.h"
#include "order_record_store.h"
#include "record_table.h"
#include "storage_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace welmora {

namespace {

std::string utf8(const std::filesystem::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

constexpr std::string_view kSheetPrefix = "order_";
constexpr std::string_view kSheetSuffix = ".png";

// The id of "order_<id>.png.part", or nothing for any other name.
std::optional<std::string> partialSheetId(const std::string& name)
{
    const std::string tail = std::string(kSheetSuffix) + OrderRecordImageStore::kPartialSuffix;
    if (name.size() <= kSheetPrefix.size() + tail.size() || name.rfind(kSheetPrefix, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    return name.substr(kSheetPrefix.size(), name.size() - kSheetPrefix.size() - tail.size());
}

std::filesystem::path partialPath(const std::filesystem::path& imagePath)
{
    std::filesystem::path partial = imagePath;
    partial += OrderRecordImageStore::kPartialSuffix;
    return partial;
}

} // namespace

OrderRecordImageStore::Clock OrderRecordImageStore::systemClock()
{
    return [] { return std::chrono::system_clock::now(); };
}

OrderRecordImageStore::OrderRecordImageStore(FolderProvider documentsFolder, AppDatabase& database)
    : OrderRecordImageStore(
          std::move(documentsFolder),
          [&database](const OrderRecord& record) { OrderRecordStore(database).insert(record); },
          systemClock(),
          [&database](const std::string& id) {
              try {
                  SQLite::Statement query(OrderRecordStore(database).getDb(),
                                          "SELECT 1 FROM order_records WHERE id = ?");
                  query.bind(1, id);
                  return query.executeStep();
              } catch (const SQLite::Exception& e) {
                  if (isBusyError(e))
                      throw DatabaseBusyError();
                  throw DatabaseError(std::string("无法查询订单记录：") + e.what());
              }
          },
          [&database](const std::string& id) { OrderRecordStore(database).deleteById(id); })
{}

OrderRecordImageStore::OrderRecordImageStore(FolderProvider documentsFolder, Inserter inserter, Clock clock,
                                             RecordLookup recordExists, Remover removeRecord)
    : m_documentsFolder(std::move(documentsFolder)), m_inserter(std::move(inserter)),
      m_clock(std::move(clock)), m_recordExists(std::move(recordExists)),
      m_removeRecord(std::move(removeRecord))
{}

int OrderRecordImageStore::recoverInterruptedSaves() const
{
    if (!m_recordExists)
        return 0;
    const std::filesystem::path folder = m_documentsFolder();
    std::error_code error;
    std::vector<std::pair<std::filesystem::path, std::string>> partials;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = utf8(it->path().filename());
        if (const std::optional<std::string> id = partialSheetId(name))
            partials.emplace_back(it->path(), *id);
    }
    int finished = 0;
    for (const auto& [partial, id] : partials) {
        std::error_code ignored;
        if (m_recordExists(id)) {
            std::filesystem::path target = partial;
            target.replace_extension(); // drops ".part"
            std::filesystem::rename(partial, target, ignored);
        } else {
            std::filesystem::remove(partial, ignored);
        }
        if (!ignored)
            ++finished;
    }
    return finished;
}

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

    {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    // What an earlier, killed save left behind is settled before this save adds to the folder.
    try {
        recoverInterruptedSaves();
    } catch (const StorageError&) {
        // The lookup failed; the insert below meets the same problem and reports it.
    }

    const std::filesystem::path partial = partialPath(imagePath);
    bool inserted = false;
    try {
        // The record must never point at a file that only half reached the disk, so the bytes are synced
        // before the record is written; the rename comes after it.
        Expected<FileWriter> writer = FileWriter::open(imagePath, partial);
        if (!writer)
            throw StorageError("无法创建订单图片 " + utf8(imagePath) + "：" + writer.error());
        writer.value().append(imageBytes);
        if (const auto error = writer.value().sync())
            throw StorageError("无法写入订单图片 " + utf8(partial) + "：" + *error);
        m_inserter(record);
        inserted = true;
        if (const auto error = writer.value().commit())
            throw StorageError("无法保存订单图片 " + utf8(imagePath) + "：" + *error);
    } catch (...) {
        // A sheet without its record would never be listed nor deleted; the first error is what counts.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        if (inserted && m_removeRecord) {
            try {
                m_removeRecord(record.id);
            } catch (const StorageError&) {
                // The record stays without its sheet; the first error is what the caller hears.
            }
        }
        throw;
    }
    return record;
}

} // namespace welmora

#pragma once

#include "order_record.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace welmora {

class AppDatabase;

// Saves a generated order sheet as a PNG file in the user's documents folder together with its
// OrderRecord, so that the order history can list it. Either both the file and the record exist
// afterwards, or the file is removed again and the error reaches the caller.
class OrderRecordImageStore
{
public:
    using FolderProvider = std::function<std::filesystem::path()>;
    using Inserter = std::function<void(const OrderRecord&)>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The documents folder comes from the program (the platform layer knows where it is); records go to
    // the database's order_records.
    OrderRecordImageStore(FolderProvider documentsFolder, AppDatabase& database);
    OrderRecordImageStore(FolderProvider documentsFolder, Inserter inserter, Clock clock = systemClock());

    // Writes "order_<id>.png" with the bytes (flushed to disk), then inserts the record and returns it.
    OrderRecord saveGeneratedOrder(std::string_view imageBytes, const std::string& displayName,
                                   std::int64_t recordCount, const std::string& supplierName) const;

    static Clock systemClock();

private:
    FolderProvider m_documentsFolder;
    Inserter m_inserter;
    Clock m_clock;
};

} // namespace welmora

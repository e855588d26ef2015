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
//
// A process can be killed at any point of a save. The bytes therefore go to "order_<id>.png.part" first;
// the record is inserted, and only then the file gets its final name. What a killed save leaves behind
// is a ".part" file, never an order sheet without its record: the next save (or
// recoverInterruptedSaves()) gives a ".part" file whose record exists its final name and removes the
// others.
class OrderRecordImageStore
{
public:
    using FolderProvider = std::function<std::filesystem::path()>;
    using Inserter = std::function<void(const OrderRecord&)>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Whether the record with the id exists; removes the record with the id.
    using RecordLookup = std::function<bool(const std::string& id)>;
    using Remover = std::function<void(const std::string& id)>;
    static constexpr const char* kPartialSuffix = ".part";

    // The documents folder comes from the program (the platform layer knows where it is); records go to
    // the database's order_records.
    OrderRecordImageStore(FolderProvider documentsFolder, AppDatabase& database);
    OrderRecordImageStore(FolderProvider documentsFolder, Inserter inserter, Clock clock = systemClock(),
                          RecordLookup recordExists = {}, Remover removeRecord = {});

    // Writes "order_<id>.png" with the bytes (flushed to disk), then inserts the record and returns it.
    OrderRecord saveGeneratedOrder(std::string_view imageBytes, const std::string& displayName,
                                   std::int64_t recordCount, const std::string& supplierName) const;

    // Finishes what killed saves left in the documents folder: a ".part" sheet whose record exists
    // gets its final name, one without a record is removed. Without a record lookup nothing is touched.
    // Returns how many files it finished or removed.
    int recoverInterruptedSaves() const;

    static Clock systemClock();

private:
    FolderProvider m_documentsFolder;
    Inserter m_inserter;
    Clock m_clock;
    RecordLookup m_recordExists;
    Remover m_removeRecord;
};

} // namespace welmora

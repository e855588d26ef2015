// A stored record (calculation or draft row) as the stores read it, then its payload and attachment
// list as the calculator reads them back. A row of the wrong shape is a RecordFormatError, nothing
// else; what is read writes back unchanged; an attachment can never give a copy name that leaves the
// uploads folder.
#include "core/base/json.h"
#include "core/records/uploaded_file.h"
#include "fuzz_input.h"
#include "storage/draft_record.h"
#include "storage/storage_error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

using namespace welmora;
using welmora::fuzz::fail;
using welmora::fuzz::FuzzInput;

namespace {

SqlValue fuzzValue(FuzzInput& input, std::uint8_t kind)
{
    switch (kind % 5) {
    case 0:
        return sqlNull();
    case 1: {
        std::int64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << 8 | input.byte());
        return v;
    }
    case 2: {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | input.byte();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return std::isnan(d) ? 0.0 : d; // SQLite keeps no NaN
    }
    case 3:
        return std::string(input.text());
    default: {
        const std::string_view bytes = input.text();
        return SqlBlob{std::vector<unsigned char>(bytes.begin(), bytes.end())};
    }
    }
}

bool plainCopyName(const std::string& name)
{
    // file_<digits>_<digits> then nothing or a dot and letters and digits
    std::size_t i = 0;
    if (name.rfind("file_", 0) != 0)
        return false;
    for (i = 5; i < name.size(); ++i) {
        const char c = name[i];
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        c == '_' || c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return name.find("..") == std::string::npos;
}

void checkAttachments(const std::string& payloadText)
{
    const Json payload = Json::parse(payloadText, nullptr, false);
    if (payload.is_discarded() || !payload.is_object())
        return;
    const auto it = payload.find("uploadedFiles");
    if (it == payload.end() || !it->is_array())
        return;
    std::vector<UploadedFile> files;
    for (const Json& item : *it)
        if (std::optional<UploadedFile> file = tryUploadedFileFromJson(item))
            files.push_back(*file);
    int position = 0;
    for (const UploadedFile& file : files) {
        if (file.path.empty() || (file.type != "image" && file.type != "file"))
            fail("attachment read with an empty path or an unknown type");
        const std::string copy = uploadCopyName(1700000000000, position++, file.name);
        if (!plainCopyName(copy))
            fail("copy name \"" + copy + "\" is not a plain file name");
    }
    const Json written = uploadedFilesToJson(files);
    (void)written.dump();
    std::vector<UploadedFile> reread;
    for (const Json& item : written)
        if (std::optional<UploadedFile> file = tryUploadedFileFromJson(item))
            reread.push_back(*file);
    if (reread != files)
        fail("attachment list does not read back");
    (void)firstImagePath(files);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    static const std::vector<std::string> kColumns = recordRow(RecordValues{}).names();
    const std::uint8_t steer = input.byte();
    if (steer % 4 == 0) {
        // The payload text alone.
        try {
            checkAttachments(std::string(input.rest()));
        } catch (const std::exception& e) {
            fail(std::string("exception: ") + e.what());
        }
        return 0;
    }
    std::vector<SqlRow::Entry> entries;
    for (const std::string& column : kColumns) {
        const std::uint8_t kind = input.byte();
        if (kind >= 250)
            continue; // column missing
        entries.emplace_back(column, fuzzValue(input, kind));
    }
    if (steer % 4 == 2)
        std::reverse(entries.begin(), entries.end());
    const SqlRow row = SqlRow::fromDistinctEntries(std::move(entries));
    try {
        const DraftRecord record = DraftRecord::fromMap(row);
        const DraftRecord again = DraftRecord::fromMap(record.toMap());
        if (!(again == record))
            fail("record does not read back from its own row");
        if (record.payloadJson)
            checkAttachments(*record.payloadJson);
    } catch (const RecordFormatError& e) {
        if (std::string(e.what()).empty())
            fail("format error without a message");
    } catch (const std::exception& e) {
        fail(std::string("exception: ") + e.what());
    }
    return 0;
}

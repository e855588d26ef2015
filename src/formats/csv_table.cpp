#include "csv_table.h"

#include "core/base/text_utils.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace welmora {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string fileNameText(const std::filesystem::path& file)
{
    const std::u8string name = file.filename().u8string();
    return std::string(name.begin(), name.end());
}

#ifndef _WIN32
// One iconv conversion descriptor, closed on every path.
class IconvHandle
{
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(m_cd);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};
#endif

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    return isWellFormedUtf8(bytes);
}

std::optional<std::string> gb18030ToUtf8(std::string_view bytes)
{
    if (bytes.empty())
        return std::string();
#ifdef _WIN32
    constexpr UINT kGb18030CodePage = 54936;
    const int wideLength = MultiByteToWideChar(kGb18030CodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                               static_cast<int>(bytes.size()), nullptr, 0);
    if (wideLength <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(kGb18030CodePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                        wide.data(), wideLength);
    const int utf8Length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (utf8Length <= 0)
        return std::nullopt;
    std::string utf8(static_cast<std::size_t>(utf8Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), utf8Length, nullptr, nullptr);
    return utf8;
#else
    const IconvHandle converter("UTF-8", "GB18030");
    if (!converter.valid())
        return std::nullopt;
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    std::string out;
    std::array<char, 16384> buffer{};
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t done = iconv(converter.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG)
            return std::nullopt; // EILSEQ: not GB18030; EINVAL: cut off in a character
    }
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    iconv(converter.get(), nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    return out;
#endif
}

Expected<DecodedText> decodeSpreadsheetText(std::string_view bytes)
{
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        const std::string_view rest = bytes.substr(kUtf8Bom.size());
        if (!isValidUtf8(rest))
            return Expected<DecodedText>::failure("文件标明为 UTF-8 编码，但其中有无效的字节");
        return DecodedText{std::string(rest), TextEncoding::utf8WithBom};
    }
    if (isValidUtf8(bytes))
        return DecodedText{std::string(bytes), TextEncoding::utf8};
    if (auto text = gb18030ToUtf8(bytes))
        return DecodedText{std::move(*text), TextEncoding::gb18030};
    return Expected<DecodedText>::failure("无法识别文件的编码（应为 UTF-8 或 GB18030）");
}

char detectCsvSeparator(std::string_view text)
{
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    std::size_t tabs = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '\n' || c == '\r')
                break;
            commas += c == ',' ? 1 : 0;
            semicolons += c == ';' ? 1 : 0;
            tabs += c == '\t' ? 1 : 0;
        }
    }
    if (tabs > commas && tabs >= semicolons)
        return '\t';
    if (semicolons > commas)
        return ';';
    return ',';
}

std::vector<std::vector<std::string>> parseCsvRecords(std::string_view text, char separator,
                                                      std::size_t* openQuoteLine)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;      // inside a quoted field
    bool fieldQuoted = false; // the current field began with a quote
    bool recordOpen = false;  // something of the current record was read
    std::size_t line = 1;     // the line of the text at i (LF, CR LF or a lone CR end one)
    std::size_t quoteLine = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= n || text[i + 1] != '\n')))
            ++line;
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"' && field.empty() && !fieldQuoted) {
            quoted = true;
            fieldQuoted = true;
            recordOpen = true;
            quoteLine = line;
        } else if (c == separator) {
            record.push_back(std::move(field));
            field.clear();
            fieldQuoted = false;
            recordOpen = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
                ++i;
                ++line;
            }
            record.push_back(std::move(field));
            field.clear();
            fieldQuoted = false;
            records.push_back(std::move(record));
            record.clear();
            recordOpen = false;
        } else {
            field += c;
            recordOpen = true;
        }
    }
    if (recordOpen || !field.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    if (openQuoteLine)
        *openQuoteLine = quoted ? quoteLine : 0;
    return records;
}

Expected<BatchTable> readCsvTable(std::string_view bytes)
{
    auto decoded = decodeSpreadsheetText(bytes);
    if (!decoded)
        return Expected<BatchTable>::failure(decoded.error());
    const std::string& text = decoded->utf8;
    std::size_t openQuoteLine = 0;
    auto records = parseCsvRecords(text, detectCsvSeparator(text), &openQuoteLine);
    // A quote that never closes would swallow the rest of the file into one cell: the file is refused,
    // so that nothing is calculated or saved from a file that could not be read to its end.
    if (openQuoteLine > 0)
        return Expected<BatchTable>::failure("第 " + std::to_string(openQuoteLine) +
                                             " 行的引号没有结束：从这里到文件末尾的内容未读取，未处理任何行");
    if (records.empty())
        return Expected<BatchTable>::failure("文件中没有表格内容");
    BatchTable table;
    table.header = std::move(records.front());
    table.rows.assign(std::make_move_iterator(records.begin() + 1), std::make_move_iterator(records.end()));
    return table;
}

Expected<BatchTable> readCsvTableFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return Expected<BatchTable>::failure("无法打开文件：" + fileNameText(file));
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    if (stream.bad())
        return Expected<BatchTable>::failure("无法读取文件：" + fileNameText(file));
    return readCsvTable(bytes.str());
}

} // namespace welmora

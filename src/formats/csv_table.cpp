#include "csv_table.h"

#include "core/base/text_utils.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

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

void CsvParser::feed(std::string_view text, const RecordSink& sink)
{
    for (const char c : text) {
        const bool afterCr = std::exchange(m_afterCr, false);
        if (c == '\n') {
            if (!afterCr)
                ++m_line;
        } else if (c == '\r') {
            ++m_line;
            m_afterCr = true;
        }
        if (m_quoted) {
            if (m_quoteSeen) {
                m_quoteSeen = false;
                if (c == '"') { // a doubled quote is one quote of the text
                    m_field += '"';
                    continue;
                }
                m_quoted = false; // the quote closed the field; c is read as outside it
            } else if (c == '"') {
                m_quoteSeen = true;
                continue;
            } else {
                m_field += c;
                continue;
            }
        }
        if (c == '"' && m_field.empty() && !m_fieldQuoted) {
            m_quoted = true;
            m_fieldQuoted = true;
            m_recordOpen = true;
            m_quoteLine = m_line;
        } else if (c == m_separator) {
            m_record.push_back(std::move(m_field));
            m_field.clear();
            m_fieldQuoted = false;
            m_recordOpen = true;
        } else if (c == '\n' && afterCr) {
            // The LF of a CR LF: the CR ended the record.
        } else if (c == '\n' || c == '\r') {
            m_record.push_back(std::move(m_field));
            m_field.clear();
            m_fieldQuoted = false;
            sink(std::move(m_record));
            m_record.clear();
            m_recordOpen = false;
        } else {
            m_field += c;
            m_recordOpen = true;
        }
    }
}

void CsvParser::finish(const RecordSink& sink)
{
    if (m_quoteSeen) { // the text ended right after a closing quote
        m_quoteSeen = false;
        m_quoted = false;
    }
    if (m_recordOpen || !m_field.empty()) {
        m_record.push_back(std::move(m_field));
        m_field.clear();
        sink(std::move(m_record));
        m_record.clear();
        m_recordOpen = false;
    }
}

std::vector<std::vector<std::string>> parseCsvRecords(std::string_view text, char separator,
                                                      std::size_t* openQuoteLine)
{
    std::vector<std::vector<std::string>> records;
    CsvParser parser(separator);
    const auto sink = [&records](std::vector<std::string>&& record) { records.push_back(std::move(record)); };
    parser.feed(text, sink);
    parser.finish(sink);
    if (openQuoteLine)
        *openQuoteLine = parser.openQuoteLine();
    return records;
}

namespace {

constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

std::string unclosedQuoteMessage(std::size_t line)
{
    return "第 " + std::to_string(line) + " 行的引号没有结束：从这里到文件末尾的内容未读取，未处理任何行";
}

std::string tooLongMessage(std::size_t line)
{
    return "第 " + std::to_string(line) + " 行超过 " + std::to_string(CsvFileReader::kMaxLineBytes >> 20) +
           " MB，文件未读取";
}

// Reads the next piece of the stream that ends after a line feed (LF never occurs inside a character of
// UTF-8 or GB18030, so each piece decodes on its own), or the rest at the end. False at the end; a
// message in `error` for a line longer than the limit.
bool nextPiece(std::istream& in, std::string& carry, std::string& piece, std::size_t line,
               std::optional<std::string>& error)
{
    std::string chunk(kChunkBytes, '\0');
    while (true) {
        const std::size_t lf = carry.rfind('\n');
        if (lf != std::string::npos && (carry.size() >= kChunkBytes || !in)) {
            piece = carry.substr(0, lf + 1);
            carry.erase(0, lf + 1);
            return true;
        }
        if (!in) {
            if (carry.empty())
                return false;
            piece = std::move(carry);
            carry.clear();
            return true;
        }
        if (lf == std::string::npos && carry.size() > CsvFileReader::kMaxLineBytes) {
            error = tooLongMessage(line);
            return false;
        }
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        carry.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
}

} // namespace

Expected<CsvFileReader> CsvFileReader::open(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > kMaxFileBytes)
        return Expected<CsvFileReader>::failure("文件太大：" + fileNameText(file) + "（" +
                                                std::to_string(size >> 20) + " MB），最多可读取 " +
                                                std::to_string(kMaxFileBytes >> 20) + " MB");
    auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (!*stream)
        return Expected<CsvFileReader>::failure("无法打开文件：" + fileNameText(file));
    // The first pass: is every piece UTF-8, and does every quote close? The quotes, separators and line
    // breaks are ASCII bytes that occur inside no GB18030 character either, so the raw bytes parse as
    // the decoded text does; the records themselves are dropped.
    std::string head(3, '\0');
    stream->read(head.data(), 3);
    head.resize(static_cast<std::size_t>(stream->gcount()));
    const bool bom = head == kUtf8Bom;
    std::string carry = bom ? std::string() : head;
    std::string piece;
    std::optional<std::string> fault;
    bool utf8 = true;
    std::optional<CsvParser> structure;
    const auto drop = [](std::vector<std::string>&&) {};
    while (nextPiece(*stream, carry, piece, structure ? structure->line() : 1, fault)) {
        utf8 = utf8 && isWellFormedUtf8(piece);
        if (!structure)
            structure.emplace(detectCsvSeparator(piece));
        structure->feed(piece, drop);
    }
    if (fault)
        return Expected<CsvFileReader>::failure(*fault);
    if (structure) {
        structure->finish(drop);
        if (const std::size_t open = structure->openQuoteLine())
            return Expected<CsvFileReader>::failure(unclosedQuoteMessage(open));
    }
    if (stream->bad())
        return Expected<CsvFileReader>::failure("无法读取文件：" + fileNameText(file));
    if (!utf8 && bom)
        return Expected<CsvFileReader>::failure("文件标明为 UTF-8 编码，但其中有无效的字节");

    CsvFileReader reader;
    reader.m_encoding = utf8 ? (bom ? TextEncoding::utf8WithBom : TextEncoding::utf8) : TextEncoding::gb18030;
    stream->clear();
    stream->seekg(bom ? 3 : 0);
    reader.m_stream = stream;
    // The separator of the first record, from the first piece; the piece is then parsed as any other.
    if (!reader.fill() && reader.m_error)
        return Expected<CsvFileReader>::failure(*reader.m_error);
    return reader;
}

bool CsvFileReader::fill()
{
    if (m_ended || m_error)
        return false;
    std::string piece;
    const std::size_t line = m_parser ? m_parser->line() : 1;
    const auto sink = [this](std::vector<std::string>&& record) { m_ready.push_back(std::move(record)); };
    if (!nextPiece(*m_stream, m_carry, piece, line, m_error)) {
        if (m_error)
            return false;
        m_ended = true;
        if (!m_parser)
            return false;
        m_parser->finish(sink);
        if (const std::size_t open = m_parser->openQuoteLine()) {
            m_ready.clear();
            m_error = unclosedQuoteMessage(open);
        }
        return !m_ready.empty();
    }
    if (m_encoding == TextEncoding::gb18030) {
        std::optional<std::string> decoded = gb18030ToUtf8(piece);
        if (!decoded) {
            m_error = "无法识别文件的编码（应为 UTF-8 或 GB18030）";
            return false;
        }
        piece = std::move(*decoded);
    }
    if (!m_parser) {
        m_separator = detectCsvSeparator(piece);
        m_parser = std::make_shared<CsvParser>(m_separator);
    }
    m_parser->feed(piece, sink);
    return true;
}

bool CsvFileReader::next(std::vector<std::string>& record)
{
    while (m_ready.empty()) {
        if (!fill() && m_ready.empty())
            return false;
    }
    record = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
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
    table.separator = detectCsvSeparator(text);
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

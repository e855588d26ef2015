#pragma once

#include "core/base/expected.h"
#include "core/sales/batch.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// Reading a table that a spreadsheet saved as CSV: what Excel writes on a Chinese system is UTF-8 with
// a byte-order mark ("CSV UTF-8"), UTF-8 without one, or GB18030 (the system's code page, "CSV"); its
// separator is a comma, or a semicolon or a tab where the comma is the decimal sign or the file was
// saved as text; fields may be quoted, with doubled quotes and line breaks inside; lines end in CR LF.

enum class TextEncoding
{
    utf8,
    utf8WithBom,
    gb18030,
};

struct DecodedText
{
    std::string utf8;
    TextEncoding encoding = TextEncoding::utf8;
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// GB18030 bytes as UTF-8; none when they are not GB18030. glibc's iconv, or Windows' code page 54936.
std::optional<std::string> gb18030ToUtf8(std::string_view bytes);

// The text of a file: a UTF-8 byte-order mark is dropped; bytes that are valid UTF-8 are taken as they
// are; any others are read as GB18030. A Chinese message when they are neither.
Expected<DecodedText> decodeSpreadsheetText(std::string_view bytes);

// The separator of the first record: whichever of comma, semicolon and tab occurs most often outside
// quotes; a comma when none does.
char detectCsvSeparator(std::string_view text);

// The records of the text, each a list of fields. A field that starts with a double quote runs to the
// closing quote ("" inside is one quote; separators and line breaks inside belong to the field). Records
// end at LF, CR LF or a lone CR; a line break at the very end does not start another record. A quoted
// field still open at the end runs to the end of the text; `openQuoteLine`, when given, is then set to the
// line (from 1) where its quote opened, else to 0.
std::vector<std::vector<std::string>> parseCsvRecords(std::string_view text, char separator,
                                                      std::size_t* openQuoteLine = nullptr);

// The records of a text that arrives in pieces (a file read in chunks): the rules of parseCsvRecords,
// with a piece allowed to end anywhere, inside a field, a quote or between CR and LF.
class CsvParser
{
public:
    using RecordSink = std::function<void(std::vector<std::string>&&)>;

    explicit CsvParser(char separator) : m_separator(separator) {}

    // Reads the piece; each record it completes goes to `sink`.
    void feed(std::string_view text, const RecordSink& sink);
    // The end of the text: the last record, when one was begun. Then openQuoteLine() tells whether a
    // quoted field was still open (the line, from 1, where its quote opened) or not (0).
    void finish(const RecordSink& sink);
    std::size_t openQuoteLine() const { return m_quoted ? m_quoteLine : 0; }
    // The line (from 1) the parser has reached.
    std::size_t line() const { return m_line; }

private:
    char m_separator;
    std::vector<std::string> m_record;
    std::string m_field;
    bool m_quoted = false;      // inside a quoted field
    bool m_quoteSeen = false;   // a quote inside a quoted field: the end, or the first of a doubled one
    bool m_fieldQuoted = false; // the current field began with a quote
    bool m_recordOpen = false;  // something of the current record was read
    bool m_afterCr = false;     // the last character was a CR (a following LF belongs to it)
    std::size_t m_line = 1;
    std::size_t m_quoteLine = 0;
};

// A CSV file read record by record in bounded memory: a first pass over the bytes tells UTF-8 (with or
// without its byte-order mark) from GB18030, the second decodes and parses them a chunk at a time, so
// a list of a million boxes never sits in memory whole. The separator is that of the first record.
class CsvFileReader
{
public:
    // The largest file the program reads: 2 GiB (a spreadsheet's CSV of a million rows is some 100 MB).
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{2} << 30;
    // The longest line between two line breaks outside quotes.
    static constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

    // A message naming the file when it cannot be read, is larger than kMaxFileBytes, or is neither
    // UTF-8 nor GB18030.
    static Expected<CsvFileReader> open(const std::filesystem::path& file);

    // The next record into `record`; false at the end or on a fault (then error() says it: a line
    // longer than kMaxLineBytes, bytes that turned bad, a quote that never closed).
    bool next(std::vector<std::string>& record);
    const std::optional<std::string>& error() const { return m_error; }
    TextEncoding encoding() const { return m_encoding; }
    char separator() const { return m_separator; }

private:
    bool fill();

    std::shared_ptr<std::istream> m_stream;
    TextEncoding m_encoding = TextEncoding::utf8;
    char m_separator = ',';
    std::shared_ptr<CsvParser> m_parser;
    std::deque<std::vector<std::string>> m_ready;
    std::string m_carry; // bytes read after the last LF of the chunk before
    bool m_ended = false;
    std::optional<std::string> m_error;
};

// A whole file's bytes as a batch table: decoded, separator detected, the first record the header.
// A message for bytes that are neither UTF-8 nor GB18030, for a file without any record, and for a quote
// that never closes ("第 N 行的引号没有结束…": the line it opened on; no row of such a file is taken).
Expected<BatchTable> readCsvTable(std::string_view bytes);

// The same from a file; a message naming the file when it cannot be read.
Expected<BatchTable> readCsvTableFile(const std::filesystem::path& file);

} // namespace welmora

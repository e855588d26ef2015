#pragma once

#include "core/base/expected.h"
#include "core/sales/batch.h"

#include <filesystem>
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

// A whole file's bytes as a batch table: decoded, separator detected, the first record the header.
// A message for bytes that are neither UTF-8 nor GB18030, for a file without any record, and for a quote
// that never closes ("第 N 行的引号没有结束…": the line it opened on; no row of such a file is taken).
Expected<BatchTable> readCsvTable(std::string_view bytes);

// The same from a file; a message naming the file when it cannot be read.
Expected<BatchTable> readCsvTableFile(const std::filesystem::path& file);

} // namespace welmora

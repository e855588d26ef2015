#include "core/desktop/ocr_compare.h"

#include "core/base/text_utils.h"

#include <algorithm>

namespace welmora {

namespace {

// Decodes the code point at pos (a malformed byte counts as one non-space character), tells whether it
// is white space and returns its length in bytes.
std::size_t codePointAt(std::string_view text, std::size_t pos, bool& isSpace)
{
    const auto b0 = static_cast<unsigned char>(text[pos]);
    std::size_t len = 1;
    char32_t cp = b0;
    if (b0 >= 0xC0 && b0 < 0xE0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 < 0xF0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 < 0xF8) {
        len = 4;
        cp = b0 & 0x07;
    }
    if (len > 1) {
        if (pos + len > text.size()) {
            len = 1;
            cp = 0xFFFD;
        } else {
            for (std::size_t i = 1; i < len; ++i) {
                const auto b = static_cast<unsigned char>(text[pos + i]);
                if ((b & 0xC0) != 0x80) {
                    len = 1;
                    cp = 0xFFFD;
                    break;
                }
                cp = (cp << 6) | (b & 0x3F);
            }
        }
    }
    isSpace = isUnicodeSpace(cp);
    return len;
}

} // namespace

std::vector<std::string> splitOcrLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);
        const std::string_view trimmed = trimView(piece);
        if (!trimmed.empty())
            lines.emplace_back(trimmed);
        start = end + 1;
    }
    return lines;
}

std::int64_t countNonBlankChars(std::string_view text)
{
    std::int64_t count = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        bool isSpace = false;
        pos += codePointAt(text, pos, isSpace);
        if (!isSpace)
            ++count;
    }
    return count;
}

std::string normalizeOcrLine(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    bool pendingSpace = false;
    for (std::size_t pos = 0; pos < line.size();) {
        bool isSpace = false;
        const std::size_t len = codePointAt(line, pos, isSpace);
        if (isSpace) {
            pendingSpace = true;
        } else {
            if (pendingSpace && !out.empty())
                out += ' ';
            pendingSpace = false;
            out.append(line.substr(pos, len));
        }
        pos += len;
    }
    return out;
}

OcrExtract makeOcrExtract(std::string text)
{
    OcrExtract extract;
    extract.lines = splitOcrLines(text);
    extract.nonBlankChars = countNonBlankChars(text);
    extract.text = std::move(text);
    return extract;
}

CompareResult compareOcrExtracts(OcrExtract a, OcrExtract b)
{
    CompareResult result;
    const std::size_t rows = std::max(a.lines.size(), b.lines.size());
    result.lines.reserve(rows);
    bool allSame = true;
    for (std::size_t i = 0; i < rows; ++i) {
        LineDiff row;
        row.index = static_cast<std::int64_t>(i) + 1;
        row.a = i < a.lines.size() ? a.lines[i] : std::string();
        row.b = i < b.lines.size() ? b.lines[i] : std::string();
        const std::string normA = normalizeOcrLine(row.a);
        row.same = !normA.empty() && normA == normalizeOcrLine(row.b);
        allSame = allSame && row.same;
        result.lines.push_back(std::move(row));
    }
    // Without text on either side there is nothing to agree on.
    result.identical = allSame && !a.lines.empty() && !b.lines.empty() &&
                       a.nonBlankChars == b.nonBlankChars && a.lines.size() == b.lines.size();
    result.extractA = std::move(a);
    result.extractB = std::move(b);
    return result;
}

} // namespace welmora

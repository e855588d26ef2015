#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// What the OCR program read from one image. Texts are UTF-8.
struct OcrExtract
{
    std::string text;               // the program's output as it came
    std::vector<std::string> lines; // the non-empty lines, trimmed, in order
    std::int64_t nonBlankChars = 0; // code points of text without any white space
};

// One row of the line table; a or b is empty where that image has fewer lines.
struct LineDiff
{
    std::int64_t index = 0; // 1-based
    std::string a;
    std::string b;
    bool same = false;

    bool operator==(const LineDiff&) const = default;
};

struct CompareResult
{
    OcrExtract extractA;
    OcrExtract extractB;
    std::vector<LineDiff> lines;
    bool identical = false;
};

// Splits at line feeds (a carriage return before one goes too), trims every piece, drops the empty ones.
std::vector<std::string> splitOcrLines(std::string_view text);

// Number of code points that are not white space.
std::int64_t countNonBlankChars(std::string_view text);

// Every run of white space becomes one space, then both ends are trimmed: "A  1" reads as "A 1", while
// "AB" and "A B" stay different.
std::string normalizeOcrLine(std::string_view line);

OcrExtract makeOcrExtract(std::string text);

// Pairs the lines of A and B by position. A row is the same when its normalised lines are equal and
// not empty; the images agree when both gave text, every row is the same and both the line counts and
// the non-blank character counts are equal. Two images without text do not agree.
CompareResult compareOcrExtracts(OcrExtract a, OcrExtract b);

} // namespace welmora

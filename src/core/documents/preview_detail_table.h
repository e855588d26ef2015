#pragma once

#include "core/base/local_time.h"
#include "core/box/box_metrics.h"
#include "core/units/length_unit.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// What the compact order sheet under the box drawing is built from. Lengths in the input and the
// metrics are in centimetres; the texts are the workspace's raw inputs.
struct PreviewDetailInputs
{
    LengthUnit unit = LengthUnit::cm;
    BoxLayoutInput input;
    BoxMetrics metrics;
    std::string userName;
    std::string quantity;
    std::string material;
    std::string note;
    std::string styleWord;
    bool continuousCrease = true;
    std::string doubleOneMainOneSideArea;
    LocalDateTime today; // only the date is used
};

// One row of the four-column table; an empty key leaves the cell pair blank.
struct PreviewDetailRow
{
    std::string key;
    std::string value;
    std::string secondKey;
    std::string secondValue;

    bool operator==(const PreviewDetailRow&) const = default;
};

struct PreviewDetailTable
{
    std::vector<PreviewDetailRow> rows;
    std::vector<double> horizontalCreases; // display unit
    std::vector<double> verticalCreases;   // display unit
};

// "0" for zero, otherwise the length in the unit's decimals without trailing zeros.
std::string previewNumber(LengthUnit unit, double value);

// Positions joined with "-"; "-" when there are none.
std::string previewNumberList(LengthUnit unit, const std::vector<double>& values);

// "普通箱型-平包-连做" and the like.
std::string previewBoxTypeText(std::string_view styleWord, bool continuousCrease);

// "60*40*30cm": lengths in the display unit joined with "*", each in the unit's decimals without
// trailing zeros, then the unit.
std::string previewSizeText(LengthUnit unit, std::initializer_list<double> values);

// "2024年3月7号": numbers without leading zeros.
std::string previewDateText(const LocalDateTime& date);

PreviewDetailTable buildPreviewDetailTable(const PreviewDetailInputs& inputs);

} // namespace welmora

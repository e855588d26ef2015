#pragma once

#include "core/records/record_values.h"
#include "core/units/length_unit.h"

#include <string>
#include <string_view>

namespace welmora {

// One row of the history: a record, the display unit the row was built with, and whether it is ticked.
// The texts that the list, the filters, the CSV table and the order sheet show are derived here, in the
// row's unit, so that every place prints a record the same way.
class RecordItem
{
public:
    RecordItem(RecordValues record, LengthUnit displayUnit, bool selected = false);

    const RecordValues& record() const { return m_record; }
    const std::string& id() const { return m_record.id; }
    LengthUnit displayUnit() const { return m_unit; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    // The customer trimmed; "" when none was typed (a record never stands under its style as customer).
    const std::string& customer() const { return m_customer; }
    // The style by its user-facing name, with 连做/不连做 where the style has both: "普通 连做", "天地盖".
    const std::string& style() const { return m_style; }
    // The blank "展开长*裁切宽" in the row's unit with its decimals and the unit label: "205.6*71.2cm";
    // "" for a record that keeps no blank.
    std::string blankSize() const;
    // "30.0*20.0*10.0cm": each length with the unit's decimals, then the unit label.
    const std::string& size() const { return m_size; }
    // The user's note trimmed (recordUserNote), or "".
    const std::string& note() const { return m_note; }
    // "30*20*10": as size() with trailing zeros trimmed and no unit label.
    std::string cartonSize() const;
    // The height with the unit's decimals, trailing zeros trimmed.
    std::string middleHeight() const;

private:
    RecordValues m_record;
    LengthUnit m_unit = LengthUnit::cm;
    bool m_selected = false;
    std::string m_customer;
    std::string m_style;
    std::string m_size;
    std::string m_note;
};

// The key of the tick counter: top tab, box type, trimmed customer ("null" when blank), length, width
// and height with one decimal (centimetres), trimmed material, quantity with no decimals, unit price
// with four and total with two, joined by "|". The note is not part of it.
std::string recordSignature(const RecordValues& record);

} // namespace welmora

#include "core/records/record_item.h"

#include "core/base/text_utils.h"
#include "core/box/crease_rule.h"
#include "core/box/paper_box_type.h"
#include "core/records/saved_record.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <iterator>

namespace welmora {

namespace {

std::string unitText(const RecordValues& r, LengthUnit unit, bool trimmed)
{
    const double k = cmPerUnit(unit);
    const int decimals = unitDecimals(unit);
    std::string text;
    for (const double cm : {r.length, r.width, r.height}) {
        const std::string number = formatFixed(cm / k, decimals);
        if (!text.empty())
            text += '*';
        text += trimmed ? trimTrailingZeros(number) : number;
    }
    return text;
}

std::string trimmedOrEmpty(const std::optional<std::string>& text)
{
    return text ? trim(*text) : std::string();
}

} // namespace

RecordItem::RecordItem(RecordValues record, LengthUnit displayUnit, bool selected)
    : m_record(std::move(record)), m_unit(displayUnit), m_selected(selected)
{
    m_customer = trimmedOrEmpty(m_record.customer);
    const PaperBoxType style = recordBoxStyle(m_record.boxType, m_record.continuousCrease);
    m_style = styleName(style);
    if (style != PaperBoxType::type6 && style != PaperBoxType::type7)
        m_style += madeInHalves(style, m_record.continuousCrease) ? " 不连做" : " 连做";
    m_size = unitText(m_record, m_unit, false) + unitLabel(m_unit);
    m_note = recordUserNote(m_record.note);
}

std::string RecordItem::blankSize() const
{
    if (!(m_record.expandSize > 0) || !(m_record.cutSize > 0))
        return {};
    const double k = cmPerUnit(m_unit);
    const int decimals = unitDecimals(m_unit);
    return formatFixed(m_record.expandSize / k, decimals) + "*" +
           formatFixed(m_record.cutSize / k, decimals) + unitLabel(m_unit);
}

std::string RecordItem::cartonSize() const
{
    return unitText(m_record, m_unit, true);
}

std::string RecordItem::middleHeight() const
{
    return trimTrailingZeros(formatFixed(fromCm(m_record.height, m_unit), unitDecimals(m_unit)));
}

std::string recordSignature(const RecordValues& r)
{
    std::string customer = trimmedOrEmpty(r.customer);
    if (customer.empty())
        customer = "null";
    const std::string parts[] = {
        r.topTab,
        r.boxType,
        customer,
        formatFixed(r.length, 1),
        formatFixed(r.width, 1),
        formatFixed(r.height, 1),
        trim(r.material),
        formatFixed(r.quantity, 0),
        formatFixed(r.unitPrice, 4),
        formatFixed(r.total, 2),
    };
    std::string signature = parts[0];
    for (std::size_t i = 1; i < std::size(parts); ++i)
        signature += '|' + parts[i];
    return signature;
}

} // namespace welmora

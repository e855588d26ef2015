#include "core/units/size_convert.h"

#include "core/base/text_utils.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

namespace welmora {

namespace {

constexpr double kCmPerM = 100.0;
constexpr double kCmPerInch = 2.54;

} // namespace

std::string& SizeConvertTexts::operator[](LenUnit unit)
{
    switch (unit) {
    case LenUnit::M:
        return m;
    case LenUnit::Inch:
        return inch;
    case LenUnit::Cm:
        break;
    }
    return cm;
}

const std::string& SizeConvertTexts::operator[](LenUnit unit) const
{
    return const_cast<SizeConvertTexts&>(*this)[unit];
}

std::string formatSizeValue(double value)
{
    if (value == 0)
        return "0";
    return trimTrailingZeros(formatFixed(value, 6));
}

double centimetresFrom(double value, LenUnit unit)
{
    switch (unit) {
    case LenUnit::M:
        return value * kCmPerM;
    case LenUnit::Inch:
        return value * kCmPerInch;
    case LenUnit::Cm:
        break;
    }
    return value;
}

double centimetresTo(double valueCm, LenUnit unit)
{
    switch (unit) {
    case LenUnit::M:
        return valueCm / kCmPerM;
    case LenUnit::Inch:
        return valueCm / kCmPerInch;
    case LenUnit::Cm:
        break;
    }
    return valueCm;
}

SizeConvertTexts convertSizeInput(const SizeConvertTexts& current, LenUnit edited, std::string_view typed)
{
    const std::string_view text = trimView(typed);
    if (text.empty())
        return {};
    const std::optional<double> value = parseDecimal(text);
    if (!value)
        return current;
    const double cm = centimetresFrom(*value, edited);
    SizeConvertTexts next;
    for (const LenUnit unit : {LenUnit::M, LenUnit::Cm, LenUnit::Inch})
        next[unit] = unit == edited ? std::string(typed) : formatSizeValue(centimetresTo(cm, unit));
    return next;
}

} // namespace welmora

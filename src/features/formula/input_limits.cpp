#include "input_limits.h"

#include "core/base/text_utils.h"
#include "core/units/decimal.h"

namespace welmora {

namespace {

std::optional<double> parsed(const QString& text)
{
    return parseUserNumber(text.toStdString());
}

} // namespace

QString enforceMaxText(const QString& text, double max)
{
    if (trim(text.toStdString()).empty())
        return text;
    const auto value = parsed(text);
    if (!value || *value <= max)
        return text;
    QString out = text;
    while (!out.isEmpty()) {
        out.chop(1);
        const auto shorter = parsed(out);
        if (out.isEmpty() || (shorter && *shorter <= max))
            break;
    }
    return out;
}

} // namespace welmora

#include "core/records/record_request.h"

#include "core/box/box_metrics.h"
#include "core/box/crease_rule.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <cmath>

namespace welmora {

namespace {

// How many spares the expanded length of a style holds.
double sparesInExpandedLength(PaperBoxType style, bool continuousCrease)
{
    switch (style) {
    case PaperBoxType::type1:
    case PaperBoxType::type2:
    case PaperBoxType::type3:
    case PaperBoxType::type4:
    case PaperBoxType::type5:
        return continuousCrease ? 2 : 1;
    case PaperBoxType::type6:
    case PaperBoxType::type7:
        break;
    }
    return 0;
}

} // namespace

CalcRequest recordCalcRequest(const RecordValues& record, LengthUnit displayUnit)
{
    CalcRequest request;
    request.unit = displayUnit;
    request.style = recordBoxStyle(record.boxType, record.continuousCrease);
    request.continuousCrease = record.continuousCrease;
    request.lengthLimit = "";
    request.widthLimit = "";

    const BoxLayoutInput input{record.length, record.width, record.height, record.ear};
    const BoxMetrics withoutSpare = calculateBoxMetrics(input, record.continuousCrease, request.style,
                                                        record.edge, record.quantity, 0, record.unitPrice);
    double spareCm = 0;
    if (const double spares = sparesInExpandedLength(request.style, record.continuousCrease); spares > 0)
        spareCm = std::round((record.expandSize - withoutSpare.expandSize) / spares * 10000) / 10000;

    const auto inUnit = [&](double cm) { return formatShortest(fromCm(cm, request.unit)); };
    request.length = inUnit(record.length);
    request.width = inUnit(record.width);
    request.height = inUnit(record.height);
    request.ear = inUnit(record.ear);
    request.edge = inUnit(record.edge);
    request.spare = inUnit(spareCm == 0 ? 0 : spareCm);
    request.quantity = formatShortest(record.quantity);
    request.unitPrice = formatShortest(record.unitPrice);
    return request;
}

} // namespace welmora

#pragma once

#include "storage/calc_record.h"

#include <cstdint>
#include <string>

namespace welmora::support {

// One saved 30 × 20 × 10 cm calculation with every column a list or an export shows filled in, for the
// tests that store records and read them back; the id and creation time tell records apart.
inline CalcRecord sampleCalcRecord(const std::string& id, std::int64_t createdAt)
{
    CalcRecord r;
    r.id = id;
    r.createdAt = createdAt;
    r.topTab = "纸板公式";
    r.boxType = "普通箱";
    r.length = 30;
    r.width = 20;
    r.height = 10;
    r.quantity = 100;
    r.unitPrice = 2.5;
    r.material = "K=K";
    r.expandSize = 103;
    r.cutSize = 30.5;
    r.area = 0.31;
    r.total = 77.5;
    r.volume = 6000;
    r.formulaText = "(30+20)×2+3";
    return r;
}

} // namespace welmora::support

#include "record_conversion.h"

namespace welmora {

namespace {

template <class From, class To> void copyFields(const From& f, To& t)
{
    t.id = f.id;
    t.createdAt = f.createdAt;
    t.topTab = f.topTab;
    t.boxType = f.boxType;
    t.length = f.length;
    t.width = f.width;
    t.height = f.height;
    t.quantity = f.quantity;
    t.unitPrice = f.unitPrice;
    t.material = f.material;
    t.ear = f.ear;
    t.edge = f.edge;
    t.connection = f.connection;
    t.totalWidthLimit = f.totalWidthLimit;
    t.continuousCrease = f.continuousCrease;
    t.expandSize = f.expandSize;
    t.cutSize = f.cutSize;
    t.area = f.area;
    t.total = f.total;
    t.volume = f.volume;
    t.formulaText = f.formulaText;
    t.orderSizeText = f.orderSizeText;
    t.customer = f.customer;
    t.note = f.note;
    t.payloadJson = f.payloadJson;
    t.uploadedImagePath = f.uploadedImagePath;
}

} // namespace

RecordValues toRecordValues(const BoxRecord& record)
{
    RecordValues values;
    copyFields(record, values);
    return values;
}

CalcRecord toCalcRecord(const RecordValues& values)
{
    CalcRecord record;
    copyFields(values, record);
    return record;
}

} // namespace welmora

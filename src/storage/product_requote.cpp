#include "product_requote.h"

#include "app_database.h"
#include "calc_record_store.h"
#include "core/records/saved_record.h"
#include "grade_library_store.h"
#include "storage_error.h"

namespace welmora {

ProductRequote requoteAndSave(AppDatabase& database, const CustomerStore& store, const std::string& productId,
                              std::int64_t nowMillis, std::uint32_t random)
{
    const auto product = store.findProduct(productId);
    if (!product)
        throw StorageError("没有编号为 " + productId + " 的常用箱");
    const auto customer = store.find(product->customerId);
    if (!customer || customer->deleted)
        throw StorageError("常用箱的客户不存在：" + product->customerId);
    ProductRequote out;
    for (const auto& listing : store.products(customer->id)) {
        if (listing.product.id == productId)
            out.last = listing;
    }
    const GradeLibraryStore library(database);
    RequoteInputs inputs;
    inputs.customerName = customer->name;
    inputs.pricing = &customer->pricing;
    if (!product->gradeName.empty())
        inputs.grade = library.findGrade(product->gradeName);
    inputs.flutes = library.fluteTable();
    inputs.lastUnitPrice = out.last.lastUnitPrice.value_or(0);
    const Requote requote = requoteProduct(*product, inputs);
    if (!requote.report.outcome.accepted())
        throw StorageError(requote.report.outcome.message.value_or(
            requote.report.outcome.limitMessage.value_or("常用箱无法重新计算")));
    RecordValues values = buildSavedRecord(requote.inputs, requote.report.outcome, nowMillis, random);
    Json payload = Json::parse(values.payloadJson.value_or(""), nullptr, false);
    if (!payload.is_object())
        payload = Json::object();
    payload["customerId"] = customer->id;
    payload["productId"] = product->id;
    values.payloadJson = payload.dump();
    static_cast<RecordValues&>(out.record) = values;
    CalcRecordStore(database).insert(out.record);
    store.linkRecord(out.record.id, customer->id, product->id);
    out.price = requote.price;
    out.charge = applyMinimumCharge(out.record.total, customer->pricing);
    return out;
}

} // namespace welmora

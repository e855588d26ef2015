#include "sample_data.h"

#include "core/box/parameter_form_value.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/order_record_store.h"

namespace welmora::sample_data {

void insertCalcRecords(AppDatabase& database, std::int64_t newestMs, int count, int firstIdNumber)
{
    const CalcRecordStore store(database);
    const char* customers[] = {"王记纸品", "", "东门包装厂有限公司", "李", "恒达"};
    const char* materials[] = {"K=K", "A=A", "三层B瓦", "五层BC"};
    const char* notes[] = {"", "加急，周五前送到仓库，注意防潮，外箱印刷两色", "样品", ""};
    for (int i = 0; i < count; ++i) {
        CalcRecord r;
        r.createdAt = newestMs - i * 3'600'000LL * 7;
        r.id = std::to_string(r.createdAt) + "-" + std::to_string(firstIdNumber + i);
        r.topTab = tabTitle(i % 3 ? kBoardTab : kCartonTab);
        r.boxType = i % 4 ? "普通/平包箱型1" : "全包箱型";
        r.length = 30 + i % 5 * 10;
        r.width = 20 + i % 3 * 5;
        r.height = 10 + i % 4 * 2.5;
        r.quantity = 100 + i * 10;
        r.unitPrice = 2.5;
        r.material = materials[i % 4];
        r.total = r.quantity * r.unitPrice * 0.3;
        r.formulaText = "(长+宽)×2+3.5";
        if (*customers[i % 5])
            r.customer = customers[i % 5];
        r.note = notes[i % 4];
        store.insert(r);
    }
}

void insertOrders(AppDatabase& database, std::int64_t newestMs,
                  const std::function<std::string(int index, const SampleOrder& order)>& imagePathFor)
{
    const SampleOrder samples[] = {
        {"王记纸品", "恒达纸业", 3, true},
        {"", "", 1, true},
        {"东门包装厂有限公司华南区第二分厂", "广州市白云区永盛瓦楞纸板有限公司", 8, true},
        {"李", "恒达纸业", 5, false},
    };
    const OrderRecordStore store(database);
    int i = 0;
    for (const SampleOrder& sample : samples) {
        OrderRecord record;
        record.createdAt = newestMs - i * 86'400'000LL - i * 3'700'000LL;
        record.id = std::to_string(record.createdAt * 1000);
        record.displayName = sample.displayName;
        record.supplierName = sample.supplierName;
        record.recordCount = sample.rows;
        record.imagePath = imagePathFor(i, sample);
        store.insert(record);
        ++i;
    }
}

} // namespace welmora::sample_data

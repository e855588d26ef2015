// The customer screen over a sample office: 200 customers (华东电器 first, with 30 products and its own
// prices), their records and the starter grade library. Usage:
//   customers_demo DB [WIDTH HEIGHT] [--png OUT.png] [--search TEXT] [--tab N] [--calculator]
// --calculator shows the calculator on the same database instead, the grade K=A 三层C picked, for the
// customer field to be typed into.
// A missing DB file is filled with the sample; the window is shown at WIDTH × HEIGHT (1366 × 768 by
// default), or rendered to OUT.png and closed.
#include "core/sales/customer_product.h"
#include "features/customers/customers_page.h"
#include "features/formula/formula_page.h"
#include "features/formula/formula_workspace.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/customer_store.h"
#include "storage/grade_library_store.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <string>

namespace {

using namespace welmora;

const char* const kFamily[] = {"华东", "长沙", "宏达", "明达", "金鹏",
                               "东方", "新华", "恒通", "永发", "鑫源"};
const char* const kTrade[] = {"电器", "纸品", "包装", "食品", "五金", "玩具", "家具", "日化", "电子", "陶瓷"};
const char* const kForm[] = {"有限公司", "贸易公司"};

CalcRecord record(const std::string& id, std::int64_t at, const std::string& customer, double l, double w,
                  double h, double price)
{
    CalcRecord r;
    r.id = id;
    r.createdAt = at;
    r.topTab = "纸箱公式";
    r.boxType = "普通/平包箱型2";
    r.length = l;
    r.width = w;
    r.height = h;
    r.quantity = 500;
    r.unitPrice = price;
    r.material = "K=A 三层C";
    r.ear = 4;
    r.edge = 0.4;
    r.connection = 1;
    r.continuousCrease = true;
    r.expandSize = 2 * (l + w) + 4;
    r.cutSize = w + h + 0.4;
    r.area = r.expandSize * r.cutSize / 10000;
    r.total = r.area * 500 * price;
    r.volume = l * w * h;
    r.formulaText = "(长+宽)×2+接口";
    r.customer = customer;
    r.payloadJson = R"({"grade":{"name":"K=A 三层C","layers":[]}})";
    return r;
}

void fillSample(AppDatabase& database)
{
    GradeLibraryStore(database).papers();
    std::vector<CalcRecord> records;
    std::int64_t at = 1767225600000; // 2026-01-01
    for (int i = 0; i < 200; ++i) {
        const std::string name = std::string(kFamily[i % 10]) + kTrade[(i / 10) % 10] + kForm[(i / 100) % 2];
        for (int k = 0; k <= i % 3; ++k)
            records.push_back(record("s" + std::to_string(i) + "-" + std::to_string(k), at += 3600000, name,
                                     30 + i % 20, 20 + k, 15 + i % 7, 3.2 + 0.05 * (i % 9)));
    }
    for (int p = 0; p < 30; ++p)
        records.push_back(record("hd" + std::to_string(p), at += 3600000, "华东电器", 25 + p, 18 + p % 6,
                                 12 + p % 9, 4.1 + 0.02 * p));
    CalcRecordStore(database).insertAll(records);
    const CustomerStore store(database);
    Customer hd = *store.findByName("华东电器");
    hd.shortName = "华东";
    hd.contacts = {{"王经理", "021-5555 1234"}, {"李会计", "138 0013 8000"}};
    hd.address = "上海市闵行区华东路 88 号";
    hd.taxNumber = "91310112MA1G0000X1";
    hd.bankName = "工商银行上海闵行支行";
    hd.bankAccount = "1001 2233 4455 6677";
    hd.terms = {PaymentTerms::Kind::monthly, 30};
    hd.deliveryAddress = "上海市闵行区华东路 88 号 3 号仓";
    hd.pricing.setLine("K=A 三层C", PriceRule{PriceRule::Kind::fixed, 4.0});
    hd.pricing.setLine("K=K 五层BC", PriceRule{PriceRule::Kind::markupPercent, 10});
    hd.pricing.defaultMarkup = PriceRule{PriceRule::Kind::markupPercent, 8};
    hd.pricing.minimumCharge = 200;
    store.update(hd);
    const char* const goods[] = {"电饭煲外箱", "电水壶外箱", "微波炉外箱",
                                 "风扇内箱",   "空调配件箱", "说明书盒"};
    for (int p = 0; p < 30; ++p) {
        CustomerProduct product =
            productFromRecord(*CalcRecordStore(database).getById("hd" + std::to_string(p)), goods[p % 6],
                              "A-" + std::to_string(1001 + p), "印两色");
        product.customerId = hd.id;
        store.addProduct(product);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QString png;
    QString search;
    int tab = 0;
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--tab")) {
            tab = args[i + 1].toInt();
            args.remove(i, 2);
            --i;
            continue;
        }
        if (args[i] == QStringLiteral("--png") || args[i] == QStringLiteral("--search")) {
            (args[i] == QStringLiteral("--png") ? png : search) = args[i + 1];
            args.remove(i, 2);
            --i;
        }
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: customers_demo DB [WIDTH HEIGHT] [--png OUT.png] [--search TEXT]\n");
        return 2;
    }
    const std::filesystem::path file = args[0].toStdString();
    const bool fresh = !std::filesystem::exists(file);
    AppDatabase database(file);
    if (fresh)
        fillSample(database);
    const bool calculator = args.removeAll(QStringLiteral("--calculator")) > 0;
    const int width = args.size() > 2 ? args[1].toInt() : 1366;
    const int height = args.size() > 2 ? args[2].toInt() : 768;
    if (calculator) {
        MemoryPreferencesBackend preferences;
        SettingsStore settings(preferences);
        FormulaPage formula(settings, database, {});
        formula.resize(width, height);
        formula.show();
        formula.workspace().reloadGradeLibrary();
        formula.workspace().pickGrade("K=A 三层C");
        return app.exec();
    }
    CustomersPage page(database, 1.0);
    page.resize(width, height);
    page.setWindowTitle(QStringLiteral("客户档案"));
    if (!search.isEmpty()) {
        page.searchField()->setText(search);
        const auto found = page.model().filter(search.toStdString());
        if (!found.empty())
            page.selectCustomer(page.model().customers()[found.front()].id);
    }
    page.tabs()->setCurrentIndex(tab);
    page.show();
    if (!png.isEmpty()) {
        QTimer::singleShot(300, &page, [&] {
            page.grab().save(png);
            app.quit();
        });
    }
    return app.exec();
}

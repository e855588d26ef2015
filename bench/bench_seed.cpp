// Prepares the folders of the whole-process figures under WELMORA_DATA_ROOT, through the program's own
// stores: the privacy consent, a logged-in session, and a database with COUNT calculation records.
// Usage: bench_seed COUNT
#include "core/account/login_session.h"
#include "platform/qsettings_backend.h"
#include "platform/standard_folders.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QCoreApplication>
#include <SQLiteCpp/Transaction.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv)
{
    using namespace welmora;
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty(StandardFolders::kRootVariable) || argc < 2) {
        std::fprintf(stderr, "用法：WELMORA_DATA_ROOT=<临时目录> bench_seed 记录条数\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);

    try {
        QSettingsBackend preferences;
        SettingsStore settings(preferences);
        settings.setPrivacyAgreed();
        const std::int64_t now = settings.nowMillis();
        settings.setJson(
            settings_keys::kAuthSession,
            makeLoginSession("13800138000", "D20240307BENCH", now, Json{{"code", 200}, {"msg", "登录成功"}}));

        AppDatabase database(std::filesystem::path(StandardFolders::appDataDir().toStdString()) /
                             AppDatabase::kFileName);
        const CalcRecordStore store(database);
        std::mt19937_64 random(11);
        std::uniform_int_distribution<std::int64_t> when(now - 365LL * 86400000, now);
        std::uniform_real_distribution<double> size(10, 120);
        SQLite::Transaction batch(database.db());
        for (int i = 0; i < count; ++i) {
            CalcRecord r;
            r.createdAt = when(random);
            r.id = std::to_string(r.createdAt) + "-" + std::to_string(random() & 0xffffffffu);
            r.topTab = i % 2 ? "纸板公式" : "纸箱公式";
            r.boxType = "普通/平包箱型1";
            r.length = size(random);
            r.width = size(random);
            r.height = size(random);
            r.quantity = 500;
            r.unitPrice = 2.8;
            r.material = i % 3 ? "K=K" : "A=A";
            r.expandSize = (r.length + r.width) * 2 + 3.5;
            r.cutSize = r.width + r.height;
            r.area = r.expandSize * r.cutSize / 10000;
            r.total = std::round(r.area * r.quantity * r.unitPrice * 100) / 100;
            r.formulaText = "(长+宽)×2+3.5";
            r.customer = "客户" + std::to_string(i % 50);
            store.insert(r);
        }
        batch.commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "准备数据失败：%s\n", e.what());
        return 1;
    }
    return 0;
}

// The order history with a full list: 200 stored order sheets (a thousand in the table, the page reads
// the newest 200) become cards, and one sheet-sized PNG becomes a card thumbnail (done on a worker
// thread while the list is already shown). Built once under WELMORA_DATA_ROOT (or the system's temporary
// folder) and removed at the end.
#include "features/orders/order_card.h"
#include "features/orders/order_history_page.h"
#include "storage/app_database.h"
#include "storage/order_record_store.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace welmora;

constexpr int kOrderCount = 1000;
constexpr std::int64_t kNow = 1709773500000; // 2024-03-07 09:05 at UTC+8

std::filesystem::path benchFolder()
{
    const char* root = std::getenv("WELMORA_DATA_ROOT");
    const std::filesystem::path base =
        root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    return base / ("welmora-order-history-bench-" + std::to_string(::getpid()));
}

struct BenchOrders
{
    BenchOrders()
        : folder(benchFolder()),
          database((std::filesystem::create_directories(folder), folder / AppDatabase::kFileName))
    {
        // One sheet the size the order preview stores (a 1080-pixel-wide card of a dozen rows).
        sheet = QString::fromStdString((folder / "order_sheet.png").string());
        QImage image(1080, 1900, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRect(20, 20, 1040, 1860), 30, 30);
        for (int row = 0; row < 24; ++row)
            p.drawText(QRect(60, 200 + row * 64, 960, 60), Qt::AlignCenter,
                       QStringLiteral("%1*20*10   104*35   K=K   %2").arg(30 + row).arg(100 + row * 10));
        p.end();
        image.save(sheet, "PNG");

        const OrderRecordStore store(database);
        SQLite::Transaction batch(database.db());
        for (int i = 0; i < kOrderCount; ++i) {
            OrderRecord r;
            r.createdAt = kNow - std::int64_t{i} * 3'600'000;
            r.id = std::to_string(r.createdAt * 1000);
            r.displayName = i % 3 ? "王记" : "";
            r.supplierName = i % 4 ? "恒达纸业" : "";
            // Thumbnails are decoded off the UI thread; the cards here point at files that are gone.
            r.imagePath = (folder / ("order_" + r.id + ".png")).string();
            r.recordCount = 1 + i % 12;
            store.insert(r);
        }
        batch.commit();
    }
    ~BenchOrders()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    AppDatabase database;
    QString sheet;
};

BenchOrders& benchOrders()
{
    static BenchOrders orders;
    return orders;
}

// From nothing to a page with its 200 cards, as "查看记录" shows it.
void BM_OpenOrderHistory200(benchmark::State& state)
{
    BenchOrders& orders = benchOrders();
    for (auto _ : state) {
        OrderHistoryPage page(orders.database, nullptr, fixedUtcOffset(8 * 3600));
        page.resize(420, 800);
        page.model().reload();
        if (page.cards().size() != static_cast<std::size_t>(OrderRecordStore::kListLimit)) {
            state.SkipWithError("wrong number of cards");
            break;
        }
        benchmark::DoNotOptimize(page.cards().front());
    }
}
BENCHMARK(BM_OpenOrderHistory200)->Unit(benchmark::kMillisecond);

// One card thumbnail from a stored sheet: decode, cover-scale and crop.
void BM_SheetThumbnail(benchmark::State& state)
{
    BenchOrders& orders = benchOrders();
    for (auto _ : state) {
        const QImage thumbnail = OrderCard::loadThumbnail(orders.sheet, OrderCard::kThumbnailPixels);
        if (thumbnail.width() != OrderCard::kThumbnailPixels) {
            state.SkipWithError("no thumbnail");
            break;
        }
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(BM_SheetThumbnail)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

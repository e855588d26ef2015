// The order history inside the home shell over a sample database, rendered to PNGs: the cards (one with
// its image deleted), the empty state, the image preview (fitted and zoomed) and a preview whose file
// is gone.
//   orders_demo <output folder>
#include "features/home/home_shell.h"
#include "features/orders/order_card.h"
#include "features/orders/order_history_page.h"
#include "features/orders/order_image_preview_page.h"
#include "features/orders/order_image_view.h"
#include "sample_data.h"
#include "storage/app_database.h"
#include "storage/memory_preferences_backend.h"
#include "storage/order_record_store.h"
#include "storage/settings_store.h"
#include "widgets/view_transform.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

using namespace welmora;

namespace {

// A stand-in for a generated order sheet: a tall white card with a title and a ruled table.
void writeSheet(const QString& path, const QString& title, int rows)
{
    // The height follows the table. With 5 rows the image is 420 + 300 = 720 high, the table runs
    // from 220 to 220 + 6 * 60 = 580, and the white card ends at 690. The gap of 110 below the
    // table is the same for any number of rows.
    QImage image(900, 420 + rows * 60, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xF0, 0xF5));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRect(30, 30, 840, image.height() - 60), 24, 24);
    QFont font;
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1B, 0x1B, 0x21));
    p.drawText(QRect(30, 60, 840, 70), Qt::AlignCenter, title);
    font.setPixelSize(26);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(80, 150, 740, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("供应商：恒达纸业"));
    p.setPen(QPen(QColor(0x30, 0x30, 0x38), 2));
    const int top = 220;
    // The heading takes a band of its own, so there are rows + 1 bands and rows + 2 lines, both
    // ends included.
    for (int r = 0; r <= rows + 1; ++r)
        p.drawLine(80, top + r * 60, 820, top + r * 60);
    for (int x : {80, 300, 520, 680, 820})
        p.drawLine(x, top, x, top + (rows + 1) * 60);
    const char* heads[] = {"纸箱尺寸", "纸板尺寸", "材质", "数量"};
    // Five edges bound four columns: the last column reads xs[3] = 680 and xs[4] = 820.
    const int xs[] = {80, 300, 520, 680, 820};
    for (int c = 0; c < 4; ++c)
        p.drawText(QRect(xs[c], top, xs[c + 1] - xs[c], 60), Qt::AlignCenter, QString::fromUtf8(heads[c]));
    for (int r = 0; r < rows; ++r) {
        // Row 0 reads 30*20*10, 104*35, K=K, 100 and row 1 reads 35*20*10, 114*35, K=K, 150.
        const QString cells[] = {QStringLiteral("%1*20*10").arg(30 + r * 5),
                                 QStringLiteral("%1*35").arg(104 + r * 10), QStringLiteral("K=K"),
                                 QString::number(100 + r * 50)};
        for (int c = 0; c < 4; ++c)
            p.drawText(QRect(xs[c], top + (r + 1) * 60, xs[c + 1] - xs[c], 60), Qt::AlignCenter, cells[c]);
    }
    // Painting is closed before the image is encoded.
    p.end();
    image.save(path, "PNG");
}

// Grabs the widget into a PNG after one pass over the pending events. That pass does not wait for
// work still running elsewhere, which is what settle() is for. With settleFirst off, the widget is
// grabbed as it stands, which is how the loading state is caught.
void save(QWidget* widget, const QString& path, bool settleFirst = true)
{
    if (settleFirst)
        QApplication::processEvents();
    widget->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Runs the event loop by hand until the list is loaded and no card still reports its thumbnail as
// loading. Events have to keep running meanwhile, because a plain sleep would block the thread
// that updates the page.
void settle(OrderHistoryPage& page)
{
    QElapsedTimer timer;
    timer.start();
    const auto pending = [&] {
        // Checked before the cards, because a list that is still loading may not have its cards
        // yet and would look finished.
        if (page.model().isLoading())
            return true;
        for (OrderCard* card : page.cards())
            if (card->thumbnail() == OrderCard::Thumbnail::Loading)
                return true;
        return false;
    };
    // After five seconds the wait ends without an error, and the picture then shows whatever the
    // page has reached.
    while (pending() && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more pass lets the layout and repaint caused by the last change happen before the caller
    // grabs the page.
    QApplication::processEvents();
}

} // namespace

// Shows each database at two widths in a new shell. The full one at width 420 gets extra pictures:
// the loading state before settle(), then the previews after it. Both databases sit in the
// temporary folder, which is declared first and so is removed last.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    QTemporaryDir folder;
    AppDatabase database(std::filesystem::path(folder.path().toStdString()) / AppDatabase::kFileName);
    // Nothing is inserted here, so the page over it has no orders to show.
    AppDatabase emptyDatabase(std::filesystem::path(folder.path().toStdString()) / "empty.db");
    MemoryPreferencesBackend backend;
    SettingsStore settings(backend);

    sample_data::insertOrders(
        database, QDateTime::currentMSecsSinceEpoch(),
        [&folder](int index, const sample_data::SampleOrder& sample) {
            const QString path = QDir(folder.path()).filePath(QStringLiteral("order_%1.png").arg(index));
            if (sample.keepImage)
                writeSheet(path, QString::fromUtf8(sample.displayName) + QStringLiteral("纸板订购单"),
                           sample.rows);
            // The path is returned even when no sheet was written, which leaves an order whose
            // image file does not exist.
            return path.toStdString();
        });

    for (const auto& [name, db] : {std::pair{QStringLiteral("orders"), &database},
                                   std::pair{QStringLiteral("orders_empty"), &emptyDatabase}}) {
        for (const int width : {420, 340}) {
            HomeShell shell(
                settings, [](HomeShell&) { return new QLabel(QStringLiteral("计算页")); },
                [](HomeShell&) { return new QLabel(QStringLiteral("记录页")); });
            shell.resize(width, 760);
            shell.show();
            auto* page = new OrderHistoryPage(*db);
            // The page opens its previews through this function, so they land on the same shell
            // that holds the list.
            page->setPagePusher([&shell](QWidget* p) { shell.pushBarePage(p); });
            shell.pushPage(page, OrderHistoryPage::title());
            // This must come before settle(), which would wait until the loading state is over.
            if (width == 420 && db == &database)
                save(&shell, QDir(out).filePath(name + QStringLiteral("_loading.png")), false);
            settle(*page);
            save(&shell, QDir(out).filePath(QStringLiteral("%1_%2.png").arg(name).arg(width)));
            if (db != &database || width != 420)
                continue;
            const auto records = page->model().records();
            // The fixed positions 2 here and 3 below need at least four sample orders, as at()
            // throws beyond the end.
            OrderImagePreviewPage* preview = page->openPreview(records.at(2));
            save(&shell, QDir(out).filePath(QStringLiteral("preview.png")));
            OrderImageView* view = preview->imageView();
            // The zoom is anchored halfway across and a third of the way down the view. It uses
            // the view's current size, so it comes after the first preview picture, whose event
            // pass gives the layout a chance to settle.
            view->transform()->zoomAt(3.0, QPointF(view->width() / 2.0, view->height() / 3.0),
                                      view->contentSize(), view->size());
            save(&shell, QDir(out).filePath(QStringLiteral("preview_zoomed.png")));
            // Takes the first preview away so that the next one opens over the list. The pointers
            // preview and view belong to the old page and are not used after this.
            shell.popPage();
            page->openPreview(records.at(3));
            save(&shell, QDir(out).filePath(QStringLiteral("preview_missing.png")));
            // Asks the preview just opened to save its image, so that the next picture shows how
            // the page responds.
            page->previewPage()->saveToGallery();
            save(&shell, QDir(out).filePath(QStringLiteral("preview_missing_save.png")));
        }
    }
    return 0;
}

#include "main_page.h"

#include "features/auth/app_entry_page.h"
#include "features/auth/login_page.h"
#include "features/auth/privacy_consent_dialog.h"
#include "features/customers/customer_pages.h"
#include "features/formula/formula_page.h"
#include "features/history/history_page.h"
#include "features/history/order_sheet_flow.h"
#include "features/home/home_shell.h"
#include "features/orders/order_history_page.h"
#include "features/quotes/quote_pages.h"
#include "services/backend_api_service.h"
#include "services/device_bridge_service.h"
#include "storage/app_database.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace welmora {

void attachOrderHistory(HistoryPage& page, HomeShell& shell)
{
    // The image preview brings its own black title bar, so it goes over the shell bare.
    QObject::connect(&page, &HistoryPage::orderHistoryRequested, &shell, [&shell] {
        auto* orders = new OrderHistoryPage(AppDatabase::instance());
        orders->setPagePusher([&shell](QWidget* preview) { shell.pushBarePage(preview); });
        shell.pushPage(orders, OrderHistoryPage::title());
    });
}

QWidget* createMainPage(SettingsStore& settings)
{
    // The application entry decides between the login page and the home shell; the shell shows the
    // calculator or the history, each made anew when it is shown.
    auto* backend = new BackendApiService;
    auto* device = new DeviceBridgeService(settings);
    auto homeFactory = [&settings]() -> QWidget* {
        // "再次计算" on the history: the record the next calculator page opens with.
        auto recall = std::make_shared<std::optional<RecordValues>>();
        return new HomeShell(
            settings,
            [&settings, recall](HomeShell& shell) -> QWidget* {
                auto* page = new FormulaPage(settings, AppDatabase::instance(),
                                             [&shell] { shell.setShowHistory(true); });
                if (*recall) {
                    page->recallRecord(**recall);
                    recall->reset();
                }
                return page;
            },
            [&settings, recall](HomeShell& shell) -> QWidget* {
                auto* page = new HistoryPage(settings, AppDatabase::instance(),
                                             [&shell] { shell.setShowHistory(false); });
                QObject::connect(page, &HistoryPage::recalculateRequested, &shell,
                                 [&shell, recall](const RecordValues& record) {
                                     *recall = record;
                                     shell.setShowHistory(false);
                                 });
                OrderSheetFlow::attach(*page, settings);
                page->setQuotationOpener([page](const std::vector<RecordItem>& rows) {
                    std::vector<RecordValues> records;
                    for (const RecordItem& row : rows)
                        records.push_back(row.record());
                    return openQuotationWindow(page, records, rows.front().displayUnit());
                });
                page->setCustomersOpener([page] { openCustomersWindow(page, 1.0); });
                attachOrderHistory(*page, shell);
                return page;
            });
    };
    auto* entry = new AppEntryPage(settings, *backend, *device, homeFactory);
    backend->setParent(entry);
    device->setParent(entry);
    return entry;
}

} // namespace welmora

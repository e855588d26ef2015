#include "quote_pages.h"

#include "company_profile_page.h"
#include "platform/standard_folders.h"
#include "quotation_dialog.h"
#include "quotation_history_page.h"
#include "storage/app_database.h"
#include "widgets/toast.h"

#include <QDateTime>

namespace welmora {

QWidget* createCompanyProfilePage(double s, QWidget* parent)
{
    return new CompanyProfilePage(AppDatabase::instance(), StandardFolders::appDataDir(), s, parent);
}

QWidget* createQuotationHistoryPage(double s, QWidget* parent)
{
    return new QuotationHistoryPage(AppDatabase::instance(), StandardFolders::appDataDir(), s, parent);
}

std::optional<UserMessage> openQuotationWindow(QWidget* parent, const std::vector<RecordValues>& records,
                                               LengthUnit unit)
{
    auto* model = new QuotationModel(AppDatabase::instance(), records, unit, StandardFolders::appDataDir(),
                                     [] { return QDateTime::currentMSecsSinceEpoch(); });
    const std::optional<UserMessage> failed = model->start();
    if (model->quotation().number.empty()) {
        delete model;
        return failed;
    }
    QuotationDialog dialog(model, parent);
    if (failed)
        dialog.toast()->showMessage(*failed);
    dialog.exec();
    return std::nullopt;
}

} // namespace welmora

#include "quote_pages.h"

#include "company_profile_page.h"
#include "platform/standard_folders.h"
#include "quotation_dialog.h"
#include "quotation_history_page.h"
#include "storage/app_database.h"
#include "widgets/toast.h"

#include <QDateTime>
#include <QInputDialog>

namespace welmora {

QWidget* createCompanyProfilePage(double s, QWidget* parent)
{
    return new CompanyProfilePage(AppDatabase::instance(), StandardFolders::appDataDir(), s, parent);
}

QWidget* createQuotationHistoryPage(double s, QWidget* parent)
{
    return new QuotationHistoryPage(AppDatabase::instance(), StandardFolders::appDataDir(), s, parent);
}

std::vector<std::vector<RecordValues>> quotationRecordSets(const std::vector<RecordValues>& records,
                                                           const CustomerChooser& choose)
{
    const std::vector<CustomerRecords> groups = recordsByCustomer(records);
    if (groups.size() <= 1)
        return {records};
    QStringList options;
    for (const CustomerRecords& group : groups)
        options << QStringLiteral("%1（%2 条记录）")
                       .arg(QString::fromStdString(customerGroupName(group.customer)))
                       .arg(group.records.size());
    options << QStringLiteral("每个客户各生成一张报价单");
    const int chosen =
        choose(QStringLiteral("所选记录属于 %1 个客户，一张报价单只报一个客户。请选择：").arg(groups.size()),
               options);
    if (chosen < 0 || chosen >= options.size())
        return {};
    std::vector<std::vector<RecordValues>> sets;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (chosen == options.size() - 1 || static_cast<std::size_t>(chosen) == i)
            sets.push_back(groups[i].records);
    }
    return sets;
}

std::optional<UserMessage> openQuotationWindow(QWidget* parent, const std::vector<RecordValues>& records,
                                               LengthUnit unit)
{
    const CustomerChooser choose = [parent](const QString& question, const QStringList& options) {
        bool ok = false;
        const QString item =
            QInputDialog::getItem(parent, QStringLiteral("选择客户"), question, options, 0, false, &ok);
        return ok ? static_cast<int>(options.indexOf(item)) : -1;
    };
    for (const std::vector<RecordValues>& set : quotationRecordSets(records, choose)) {
        auto* model = new QuotationModel(AppDatabase::instance(), set, unit, StandardFolders::appDataDir(),
                                         [] { return QDateTime::currentMSecsSinceEpoch(); });
        if (const std::optional<UserMessage> failed = model->start()) {
            delete model;
            return failed;
        }
        QuotationDialog dialog(model, parent);
        dialog.exec();
    }
    return std::nullopt;
}

} // namespace welmora

#include "customer_pages.h"

#include "customers_page.h"
#include "storage/app_database.h"
#include "widgets/ui_style.h"

#include <QDialog>
#include <QVBoxLayout>

namespace welmora {

void openCustomersWindow(QWidget* parent, double s)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("客户档案"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CustomersPage(AppDatabase::instance(), s, &dialog));
    dialog.resize(px(960 * s), px(640 * s));
    dialog.exec();
}

QWidget* createCustomersPage(double s, QWidget* parent)
{
    return new CustomersPage(AppDatabase::instance(), s, parent);
}

} // namespace welmora

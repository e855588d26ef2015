#pragma once

#include <QString>

class QWidget;

namespace welmora {

// What the customer family offers the other screens: the "客户档案" page of "更多功能" and the same
// screen in a window of its own for the history page, both on the program's database.
inline constexpr QStringView kCustomersTool = u"客户档案";

QWidget* createCustomersPage(double s, QWidget* parent);
// Opens the customer window and returns when it closes.
void openCustomersWindow(QWidget* parent, double s);

} // namespace welmora

#pragma once

#include "core/base/user_message.h"
#include "core/records/record_values.h"
#include "core/units/length_unit.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace welmora {

// What the quotation family offers the other screens: the two pages of "更多功能" and the quotation
// window the history opens for its ticked records. All of them use the program's database and data
// folder.
inline constexpr QStringView kCompanyProfileTool = u"公司信息";
inline constexpr QStringView kQuotationHistoryTool = u"报价单记录";

// The company profile page ("公司信息") and the quotation history ("报价单记录") at page scale s.
QWidget* createCompanyProfilePage(double s, QWidget* parent);
QWidget* createQuotationHistoryPage(double s, QWidget* parent);

// Opens the quotation window for the records (in this order) and returns when it closes; `unit` is the
// history's display unit, used for a record whose own unit its payload does not tell. The message when
// no quotation could be made (a record that cannot be quoted, the database busy).
std::optional<UserMessage> openQuotationWindow(QWidget* parent, const std::vector<RecordValues>& records,
                                               LengthUnit unit);

} // namespace welmora

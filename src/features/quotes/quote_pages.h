#pragma once

#include "core/base/user_message.h"
#include "core/records/record_values.h"
#include "core/units/length_unit.h"

#include <QString>
#include <QStringList>
#include <functional>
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

// Asks which customer's quotation to make: given the question and the options, the option chosen (its
// position), or -1 when the user cancelled.
using CustomerChooser = std::function<int(const QString& question, const QStringList& options)>;

// The records of each quotation to make for the ticked records, one customer per quotation: all of them
// when they are one customer's; else `choose` is offered each customer ("华东电器（2 条记录）", records
// without one as "（未填客户）") and "每个客户各生成一张报价单". None when the user cancelled.
std::vector<std::vector<RecordValues>> quotationRecordSets(const std::vector<RecordValues>& records,
                                                           const CustomerChooser& choose);

// Opens the quotation window for the records (in this order; of several customers, the window asks
// which, or makes one quotation each, one window after the other) and returns when it closes; `unit` is the
// history's display unit, used for a record whose own unit its payload does not tell. The message when
// no quotation could be made (a record that cannot be quoted, the database busy).
std::optional<UserMessage> openQuotationWindow(QWidget* parent, const std::vector<RecordValues>& records,
                                               LengthUnit unit);

} // namespace welmora

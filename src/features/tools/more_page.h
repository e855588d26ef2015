#pragma once

#include "core/base/user_message.h"

#include <QWidget>

namespace welmora {

class AppDatabase;

// The body of the calculator's "更多功能" tab: the tool chosen in its menu ("尺寸换算", "印刷文字校对",
// "材质库" — the grade library, which needs the database — and the quotation's "公司信息" and "报价单记录"),
// the list of features when none is chosen, or the chosen name itself for a feature still to come. A
// tool's messages come out as toastRequested().
class MorePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr QStringView kSizeConvert = u"尺寸换算";
    static constexpr QStringView kPrintTextProofread = u"印刷文字校对";
    static constexpr QStringView kGradeLibrary = u"材质库";

    MorePage(double s, const QString& moreTool, AppDatabase* database = nullptr, QWidget* parent = nullptr);

    static QStringList featureLines();
    // The tool widget when one is shown, else nullptr.
    QWidget* tool() const { return m_tool; }

signals:
    void toastRequested(const welmora::UserMessage& message);

private:
    QWidget* m_tool = nullptr;
};

} // namespace welmora

#include "more_page.h"

#include "features/customers/customer_pages.h"
#include "features/quotes/quote_pages.h"
#include "grade_library_feature.h"
#include "print_text_proofread_feature.h"
#include "size_convert_feature.h"
#include "widgets/ui_style.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace welmora {

QStringList MorePage::featureLines()
{
    return {QStringLiteral("1.展开图与成品尺寸互推算"),
            QStringLiteral("2.装箱/装车最优解（装单种/多种尺寸最优解）"),
            QStringLiteral("3.印刷文字校对咬头"), QStringLiteral("4.英寸厘米的换算")};
}

MorePage::MorePage(double s, const QString& moreTool, AppDatabase* database, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString tool = moreTool.trimmed();
    if (tool == kPrintTextProofread) {
        m_tool = new PrintTextProofreadFeature(s, this);
    } else if (tool == kSizeConvert) {
        m_tool = new SizeConvertFeature(s, this);
    } else if (tool == kCompanyProfileTool) {
        m_tool = createCompanyProfilePage(s, this);
    } else if (tool == kCustomersTool) {
        m_tool = createCustomersPage(s, this);
    } else if (tool == kQuotationHistoryTool) {
        m_tool = createQuotationHistoryPage(s, this);
    } else if (tool == kGradeLibrary && database) {
        auto* library = new GradeLibraryFeature(*database, s, this);
        connect(library, &GradeLibraryFeature::toastRequested, this, &MorePage::toastRequested);
        m_tool = library;
    }
    if (m_tool) {
        layout->addWidget(m_tool, 1);
        return;
    }

    // No tool: the features this tab gathers; any other name is shown on its own.
    const QStringList lines = tool.isEmpty() ? featureLines() : QStringList{moreTool};
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("moreLines"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    QStringList escaped;
    for (const QString& line : lines)
        escaped << line.toHtmlEscaped();
    text->setText(QStringLiteral("<div style=\"line-height:145%;\">%1</div>")
                      .arg(escaped.join(QStringLiteral("<br>"))));
    QFont font = text->font();
    font.setPixelSize(textPx(sizes::kPageTitleText, s));
    text->setFont(font);
    layout->setContentsMargins(px(16 * s), px(16 * s), px(16 * s), px(16 * s));
    layout->addWidget(text);
    layout->addStretch();
}

} // namespace welmora

// The printable documents: the quotation and the order sheet laid out for A4, split into pages between
// rows with the header repeated, written as PDF with vector text that poppler reads back, and the long
// picture for chat.
#include "core/sales/quotation.h"
#include "drawing/quotation_document.h"
#include "drawing/sheet_document.h"
#include "support/temp_database.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <numeric>

namespace welmora {
namespace {

Quotation sampleQuotation(int rows, std::string terms = "1. 付款方式：月结30天\n2. 送货上门，含运费")
{
    Quotation q;
    q.number = "20261215-007";
    q.customer = "华东电器有限公司";
    q.date = "2026-12-15";
    q.validUntil = "2026-12-22";
    q.company.name = "杭州明达纸品有限公司";
    q.company.address = "杭州市余杭区良渚街道 88 号";
    q.company.contact = "陈经理";
    q.company.phone = "0571-88886666";
    q.company.terms = std::move(terms);
    for (int i = 0; i < rows; ++i) {
        QuotationRow row;
        row.recordId = std::to_string(i);
        row.style = i % 2 ? "全包 0203 不连做" : "普通 0201 连做";
        row.size = std::to_string(30 + i) + "×20×15 cm";
        row.grade = i % 3 ? "K=A 三层C" : "-";
        row.blank = std::to_string(104 + i) + "×35.4 cm";
        row.weightKg = i % 3 ? "0.412" : "";
        row.quantity = std::to_string(100 + i);
        row.quantityValue = 100 + i;
        row.computedUnitPrice = (150 + i) * kPriceUnitsPerFen;
        row.recordAmountFen = (150 + i) * (100 + i);
        q.rows.push_back(row);
    }
    EXPECT_FALSE(recomputeQuotation(q));
    return q;
}

QString squeezed(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// pdftotext of one page (0: all), raw order, without white space.
QString pdfText(const QString& file, int page = 0)
{
    QStringList args = {QStringLiteral("-raw")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << file << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return squeezed(QString::fromUtf8(process.readAllStandardOutput()));
}

int pdfPages(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(process.waitForFinished(60000));
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

TEST(SheetDocument, QuotationPdfGivesBackEveryCellTheTotalsAndTheCompany)
{
#ifdef _WIN32
    GTEST_SKIP()
        << "pdftotext is a program of the Linux machine; the Windows program's PDFs are read back by "
           "tests/windows/documents_as_linux.sh";
#endif
    support::TempDir dir;
    const Quotation q = sampleQuotation(3);
    const QString file = QString::fromStdString(dir.file("q.pdf").string());
    ASSERT_EQ(writeSheetPdf(quotationDocument(q, QImage()), file), QString());
    ASSERT_EQ(pdfPages(file), 1);
    const QString text = pdfText(file);
    for (std::size_t r = 0; r < q.rows.size(); ++r) {
        for (const std::string& cell : quotationCells(q, r))
            EXPECT_TRUE(text.contains(squeezed(QString::fromStdString(cell)))) << cell;
    }
    for (const std::string& line : quotationTotalLines(q))
        EXPECT_TRUE(text.contains(squeezed(QString::fromStdString(line)))) << line;
    for (const char* expected :
         {"杭州明达纸品有限公司", "报价单", "客户：华东电器有限公司", "报价单号：20261215-007",
          "有效期至：2026-12-22", "1.付款方式：月结30天", "2.送货上门，含运费", "联系人：陈经理",
          "客户确认（签字/盖章）：", "第1页/共1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Fields left empty are left off, not printed with an empty value; the weight column stays while a
    // row has a weight and goes when none has.
    EXPECT_TRUE(text.contains(QStringLiteral("单重(kg)")));
    Quotation light = q;
    for (QuotationRow& row : light.rows)
        row.weightKg.clear();
    const SheetDocument without = quotationDocument(light, QImage());
    EXPECT_EQ(without.columnWidths.size(), 8u);
    EXPECT_EQ(without.header.cells[5].lines, QStringList{QStringLiteral("数量")});
    EXPECT_FALSE(text.contains(QStringLiteral("税号"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("开户行")));
}

TEST(SheetDocument, PagesBreakBetweenRowsWithTheHeaderOnEach)
{
#ifdef _WIN32
    GTEST_SKIP()
        << "pdftotext is a program of the Linux machine; the Windows program's PDFs are read back by "
           "tests/windows/documents_as_linux.sh";
#endif
    support::TempDir dir;
    const Quotation q = sampleQuotation(40);
    const SheetDocument document = quotationDocument(q, QImage());
    const QString file = QString::fromStdString(dir.file("long.pdf").string());
    ASSERT_EQ(writeSheetPdf(document, file), QString());
    const int pages = pdfPages(file);
    ASSERT_GE(pages, 2);
    QString all;
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdfText(file, p);
        EXPECT_TRUE(text.contains(QStringLiteral("序号箱型内径尺寸材质展开尺寸单重(kg)数量单价(元)金额(元)")))
            << p;
        EXPECT_TRUE(text.contains(QStringLiteral("第%1页/共%2页").arg(p).arg(pages))) << p;
        EXPECT_EQ(text.contains(QStringLiteral("报价单号")), p == 1);
        all += text;
    }
    for (std::size_t r = 0; r < q.rows.size(); ++r) {
        QString cells;
        for (const std::string& cell : quotationCells(q, r))
            cells += squeezed(QString::fromStdString(cell));
        EXPECT_EQ(all.count(cells), 1) << r; // every row once and whole
    }

    // The plan itself: no page holds more than fits, and the rows follow each other without a gap.
    const double height = 900;
    const SheetPagePlan plan = planSheetPages(document, document.width, height);
    ASSERT_GE(plan.pages.size(), 2u);
    EXPECT_EQ(plan.scale, 1.0);
    std::size_t next = 0;
    for (const SheetPage& page : plan.pages) {
        EXPECT_EQ(page.firstRow, next);
        next = page.endRow;
        double used = (page.head ? document.head.height + document.tableGap : 0) + document.header.height;
        for (std::size_t r = page.firstRow; r < page.endRow; ++r)
            used += document.rows[r].height;
        EXPECT_LE(used, height);
    }
    EXPECT_EQ(next, q.rows.size());
    EXPECT_EQ(plan.pages.back().tailBlocks.size(), document.tail.size());

    // A document wider than the page is scaled to fit it.
    EXPECT_DOUBLE_EQ(planSheetPages(document, document.width / 2, height).scale, 0.5);
}

TEST(SheetDocument, OrderSheetPdfKeepsTheCardsTexts)
{
#ifdef _WIN32
    GTEST_SKIP()
        << "pdftotext is a program of the Linux machine; the Windows program's PDFs are read back by "
           "tests/windows/documents_as_linux.sh";
#endif
    support::TempDir dir;
    OrderSheet sheet;
    sheet.title = "王记纸板订购单";
    sheet.supplier = "宏达纸业";
    sheet.now = "2026-12-15 09:30";
    sheet.orderNumber = "20261215-003";
    for (int i = 0; i < 60; ++i)
        sheet.rows.push_back({std::to_string(30 + i) + "cm*20cm*15cm", "104cm*35.4cm", "10-15-10.4", "15cm",
                              "K=A", "连做", std::to_string(200 + i), i == 5 ? "加急，送到二号仓库" : ""});
    sheet.totalPieces = 13770;
    sheet.totalArea = 507.12;
    const QString file = QString::fromStdString(dir.file("order.pdf").string());
    ASSERT_EQ(writeSheetPdf(orderSheetDocument(sheet), file), QString());
    const int pages = pdfPages(file);
    ASSERT_GE(pages, 2);
    QString all;
    for (int p = 1; p <= pages; ++p) {
        const QString text = pdfText(file, p);
        EXPECT_TRUE(text.contains(QStringLiteral("纸箱尺寸纸板尺寸压线中高材质做法数量（片）备注"))) << p;
        EXPECT_EQ(text.contains(QStringLiteral("王记纸板订购单")), p == 1);
        EXPECT_EQ(text.contains(QStringLiteral("合计：13770片")), p == pages);
        all += text;
    }
    for (const auto& row : sheet.rows) {
        for (const std::string& cell : row)
            EXPECT_TRUE(all.contains(squeezed(QString::fromStdString(cell)))) << cell;
    }
    EXPECT_TRUE(all.contains(QStringLiteral("订单编号：20261215-003")));
}

TEST(SheetDocument, PictureForChatHoldsTheWholeDocument)
{
    const Quotation q = sampleQuotation(5);
    QImage logo(200, 100, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    const SheetDocument document = quotationDocument(q, logo);
    // The logo scaled into the letterhead, its proportions kept.
    ASSERT_EQ(document.head.images.size(), 1u);
    EXPECT_DOUBLE_EQ(document.head.images[0].rect.width(), 2 * document.head.images[0].rect.height());
    EXPECT_LE(document.head.images[0].rect.height(), 64);

    const QImage image = renderSheetImage(document, 2);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.devicePixelRatio(), 2);
    const double rows = std::accumulate(document.rows.begin(), document.rows.end(), 0.0,
                                        [](double sum, const SheetRow& row) { return sum + row.height; });
    EXPECT_GT(image.height() / 2, document.head.height + rows);
    // The logo's red is in the picture, and the corners are the white of the paper.
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white));
    bool red = false;
    for (int y = 0; y < image.height() / 4 && !red; ++y)
        red = image.pixelColor(image.width() / 20 + 70, y) == QColor(Qt::red);
    EXPECT_TRUE(red);
}

} // namespace
} // namespace welmora

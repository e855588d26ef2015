// The quotation window, the quotation history and the company profile over a real database file and
// real files in a fresh folder: numbers, negotiated prices, exports read back, the chat text, the
// history's "文件不存在", re-export and delete, the logo copied into the data folder.
#include "core/sales/quotation.h"
#include "features/quotes/company_profile_page.h"
#include "features/quotes/quotation_dialog.h"
#include "features/quotes/quotation_history_page.h"
#include "features/quotes/quote_pages.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/quotation_store.h"
#include "widgets/toast.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace welmora {
namespace {

// 2026-12-15 09:00 at UTC+8.
constexpr std::int64_t kNow = 1797296400000;

// Unit prices are derived from total and quantity: 143.616 over 100 pieces is 1.43616, shown as
// 1.44, and 10 over 4 pieces is 2.50. A quantity of 0 therefore has no unit price.
RecordValues record(const std::string& id, double total, double quantity, const char* customer = "华东电器")
{
    RecordValues r;
    r.id = id;
    r.createdAt = kNow;
    r.boxType = "普通/平包箱型2";
    r.continuousCrease = true;
    r.length = 60;
    r.width = 40;
    r.height = 30;
    r.expandSize = 204;
    r.cutSize = 70.4;
    r.quantity = quantity;
    r.total = total;
    r.customer = customer;
    r.payloadJson = R"({"length":"60"})";
    return r;
}

// Looks only at the five-byte signature, not at whether the pages can be drawn. A missing file
// fails to open and gives false without a read.
bool isPdf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

class QuotationPagesTest : public ::testing::Test
{
protected:
    QuotationPagesTest()
        : database(std::make_unique<AppDatabase>(std::filesystem::path(folder.path().toStdString()) /
                                                 AppDatabase::kFileName))
    {
        CompanyProfile profile;
        profile.name = "杭州明达纸品有限公司";
        profile.address = "杭州市余杭区良渚街道 88 号";
        profile.phone = "0571-88886666";
        QuotationStore(*database).saveCompanyProfile(profile);
    }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QString dataFolder() const { return path(QStringLiteral("appdata")); }

    QuotationModel* makeModel(std::vector<RecordValues> records)
    {
        return new QuotationModel(
            *database, std::move(records), LengthUnit::cm, dataFolder(), [] { return kNow; },
            fixedUtcOffset(8 * 3600));
    }

    QTemporaryDir folder;
    std::unique_ptr<AppDatabase> database;
};

TEST_F(QuotationPagesTest, WindowNumbersTheQuotationAndKeepsWhatWasSent)
{
    QuotationModel* model = makeModel({record("a", 143.616, 100), record("b", 10, 4)});
    ASSERT_EQ(model->start(), std::nullopt);
    QuotationDialog dialog(model);
    dialog.resize(900, 800);
    // Nothing has gone out yet: no number taken, nothing kept.
    EXPECT_EQ(model->quotation().number, "");
    EXPECT_TRUE(dialog.number()->text().contains(QStringLiteral("（导出、打印或复制时编号）")));
    EXPECT_TRUE(QuotationStore(*database).list().empty());
    EXPECT_FALSE(dialog.sellerWarningLabel()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.customerField()->text(), "华东电器");
    EXPECT_FALSE(dialog.preview()->pixmap().isNull());

    // A negotiated price typed into the 单价 column; a text that is no price is refused and shown.
    dialog.table()->item(1, 4)->setText(QStringLiteral("2.6"));
    EXPECT_EQ(model->quotation().rows[1].overrideUnitPrice, 26000);
    EXPECT_EQ(dialog.table()->item(1, 5)->text(), "10.40");
    EXPECT_TRUE(dialog.totals()->text().contains(QStringLiteral("合计（含税）：¥154.02")));
    dialog.table()->item(0, 4)->setText(QStringLiteral("abc"));
    EXPECT_EQ(dialog.toast()->currentText(), "单价应为不小于 0、最多四位小数的金额");
    EXPECT_EQ(dialog.table()->item(0, 4)->text(), "1.4362");
    EXPECT_EQ(model->quotation().rows[0].overrideUnitPrice, std::nullopt);

    dialog.customerField()->setText(QStringLiteral("王记"));
    emit dialog.customerField()->textEdited(QStringLiteral("王记"));

    // Export: the save dialog's answer gets the PDF; a cancelled dialog writes nothing.
    QString asked;
    dialog.setSaveDialog([&](const QString& suggested, const QString&) {
        asked = suggested;
        return path(QStringLiteral("out.pdf"));
    });
    dialog.exportPdf();
    // Asked before a number was taken: the name tells the customer and the day.
    EXPECT_TRUE(asked.endsWith(QStringLiteral("报价单_王记_20261215.pdf"))) << asked.toStdString();
    EXPECT_TRUE(isPdf(path(QStringLiteral("out.pdf"))));
    EXPECT_EQ(dialog.toast()->currentSeverity(), Severity::Success);
    // The export numbered it and kept it in the history, with its PDF in the data folder.
    EXPECT_EQ(model->quotation().number, "BJ-20261215-001");
    EXPECT_TRUE(dialog.number()->text().contains(QStringLiteral("BJ-20261215-001")));
    const auto stored = QuotationStore(*database).find("BJ-20261215-001");
    ASSERT_TRUE(stored);
    EXPECT_EQ(QString::fromStdString(stored->pdfPath),
              QDir(dataFolder()).filePath("quotations/BJ-20261215-001.pdf"));
    EXPECT_TRUE(isPdf(model->storedPdfPath()));
    dialog.setSaveDialog([&](const QString&, const QString&) { return path(QStringLiteral("out.png")); });
    dialog.exportPng();
    EXPECT_FALSE(QImage(path(QStringLiteral("out.png"))).isNull());
    dialog.setSaveDialog([](const QString&, const QString&) { return QString(); });
    dialog.exportPdf();
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}).size(), 1);

    // The history has the quotation as it was sent: the customer and the negotiated price.
    const auto sent = QuotationStore(*database).find("BJ-20261215-001");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->customer, "王记");
    EXPECT_EQ(sent->totalFen, 14362 + 1040);
    const Quotation kept = quotationFromJson(Json::parse(sent->sheetJson));
    EXPECT_EQ(kept.rows[1].overrideUnitPrice, 26000);
    EXPECT_EQ(kept.totalFen, 15402);

    // 复制文字: the chat text on the clipboard, the total last.
    dialog.copyText();
    const QString text = QApplication::clipboard()->text();
    EXPECT_EQ(text, model->plainText());
    EXPECT_TRUE(text.endsWith(QStringLiteral("其中税额（13%）：¥17.72\n金额大写：人民币壹佰伍拾肆元零贰分")))
        << text.toStdString();

    // 打印: the print dialog's device gets the pages (here a PDF writer stands in for the printer).
    int pages = 0;
    dialog.setPrintHandler([&](const SheetDocument& document) {
        QPdfWriter writer(path(QStringLiteral("printed.pdf")));
        pages = paintSheetPages(writer, document);
        return pages > 0;
    });
    dialog.print();
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(isPdf(path(QStringLiteral("printed.pdf"))));

    // A window opened and closed without sending takes no number; the next one sent gets -002.
    {
        QuotationModel* unsent = makeModel({record("c", 5, 1)});
        ASSERT_EQ(unsent->start(), std::nullopt);
        QuotationDialog closed(unsent);
        closed.accept();
    }
    QuotationModel* next = makeModel({record("c", 5, 1)});
    ASSERT_EQ(next->start(), std::nullopt);
    ASSERT_EQ(next->store(), std::nullopt);
    EXPECT_EQ(next->quotation().number, "BJ-20261215-002");
    delete next;
    EXPECT_EQ(QuotationStore(*database).list().size(), 2u);
}

TEST_F(QuotationPagesTest, OneCustomerPerQuotationAndTheSellerIsAsked)
{
    // Records of two customers and one without: the user picks one customer's records, or one each.
    const std::vector<RecordValues> ticked = {record("a", 10, 1), record("w", 20, 1, "王记食品"),
                                              record("b", 30, 1), record("n", 40, 1, "")};
    QStringList offered;
    int answer = 1;
    const auto choose = [&](const QString&, const QStringList& options) {
        offered = options;
        return answer;
    };
    const auto ids = [](const std::vector<std::vector<RecordValues>>& sets) {
        std::vector<std::vector<std::string>> out;
        for (const auto& set : sets) {
            out.emplace_back();
            for (const RecordValues& r : set)
                out.back().push_back(r.id);
        }
        return out;
    };
    EXPECT_EQ(ids(quotationRecordSets(ticked, choose)), (std::vector<std::vector<std::string>>{{"w"}}));
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("华东电器（2 条记录）"), QStringLiteral("王记食品（1 条记录）"),
                           QStringLiteral("（未填客户）（1 条记录）"),
                           QStringLiteral("每个客户各生成一张报价单")}));
    answer = 3;
    EXPECT_EQ(ids(quotationRecordSets(ticked, choose)),
              (std::vector<std::vector<std::string>>{{"a", "b"}, {"w"}, {"n"}}));
    answer = -1;
    EXPECT_TRUE(quotationRecordSets(ticked, choose).empty());
    // One customer's records are not asked about.
    offered.clear();
    EXPECT_EQ(ids(quotationRecordSets({record("a", 10, 1), record("b", 30, 1)}, choose)),
              (std::vector<std::vector<std::string>>{{"a", "b"}}));
    EXPECT_TRUE(offered.isEmpty());

    // Without the seller's details the window says so and asks before the quotation goes out.
    QuotationStore(*database).saveCompanyProfile(CompanyProfile{});
    QuotationModel* model = makeModel({record("a", 10, 1)});
    ASSERT_EQ(model->start(), std::nullopt);
    QuotationDialog dialog(model);
    EXPECT_TRUE(dialog.sellerWarningLabel()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.sellerWarningLabel()->text(),
              "报价单上没有卖方的公司名称、地址、电话：请在“更多功能”›“公司信息”中填写");
    int asked = 0;
    bool go = false;
    dialog.setConfirm([&](const QString&) {
        ++asked;
        return go;
    });
    dialog.copyText();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(model->quotation().number, ""); // refused: nothing went out
    EXPECT_TRUE(QuotationStore(*database).list().empty());
    go = true;
    dialog.copyText();
    dialog.copyText();
    EXPECT_EQ(asked, 2); // asked once it was accepted
    EXPECT_EQ(model->quotation().number, "BJ-20261215-001");
    EXPECT_EQ(QuotationStore(*database).list().size(), 1u);
}

TEST_F(QuotationPagesTest, RecordsThatCannotBeQuotedGiveAMessageAndNoNumber)
{
    std::unique_ptr<QuotationModel> model(makeModel({record("a", 1, 0)}));
    // A quantity of 0 would mean dividing by zero. start() answers with a message before a number
    // is taken or a row stored, so a refused record leaves no gap in the day's numbers.
    const std::optional<UserMessage> failed = model->start();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text, "记录 a 的数量不大于 0，无法计算单价");
    EXPECT_TRUE(model->quotation().number.empty());
    EXPECT_TRUE(QuotationStore(*database).list().empty());
}

TEST_F(QuotationPagesTest, HistoryListsEveryQuotationAndSaysWhenItsFileIsGone)
{
    for (const char* id : {"a", "b", "c"}) {
        std::unique_ptr<QuotationModel> model(makeModel({record(id, 10, 1)}));
        ASSERT_EQ(model->start(), std::nullopt);
        ASSERT_EQ(model->store(), std::nullopt);
    }
    // One file removed, one replaced by something that is not a PDF.
    ASSERT_TRUE(QFile::remove(QDir(dataFolder()).filePath("quotations/BJ-20261215-001.pdf")));
    QFile damaged(QDir(dataFolder()).filePath("quotations/BJ-20261215-002.pdf"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("broken");
    damaged.close();

    QuotationHistoryPage page(*database, dataFolder(), 1.0);
    page.resize(900, 600);
    QTableWidget* table = page.table();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), "BJ-20261215-003");
    EXPECT_EQ(table->item(0, 4)->text(), "BJ-20261215-003.pdf");
    EXPECT_EQ(table->item(1, 4)->text(), "文件不存在");
    EXPECT_EQ(table->item(2, 4)->text(), "文件不存在");
    EXPECT_EQ(table->item(0, 3)->text(), "10.00");

    QStringList opened;
    page.model().setOpener([&](const QString& file) {
        opened << file;
        return true;
    });
    table->setCurrentCell(2, 0);
    page.openSelected();
    EXPECT_EQ(page.toast()->currentText(), "文件不存在");
    EXPECT_TRUE(opened.isEmpty());
    table->setCurrentCell(0, 0);
    page.openSelected();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("BJ-20261215-003.pdf")));

    // Re-export draws the quotation again as it was stored, and puts back the missing copy.
    page.setSaveDialog([&](const QString&) { return path(QStringLiteral("again.pdf")); });
    table->setCurrentCell(2, 0);
    page.reExportSelected();
    EXPECT_TRUE(isPdf(path(QStringLiteral("again.pdf"))));
    EXPECT_EQ(table->item(2, 4)->text(), "BJ-20261215-001.pdf");

    // Delete asks first; its own PDF goes with it.
    bool answer = false;
    page.setDeleteConfirmation([&] { return answer; });
    table->setCurrentCell(0, 0);
    page.deleteSelected();
    EXPECT_EQ(table->rowCount(), 3);
    answer = true;
    table->setCurrentCell(0, 0);
    page.deleteSelected();
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath("quotations/BJ-20261215-003.pdf")));
    EXPECT_TRUE(isPdf(path(QStringLiteral("again.pdf")))); // the user's export stays
}

TEST_F(QuotationPagesTest, CompanyProfileKeepsItsLogoInTheDataFolder)
{
    QImage logo(240, 120, QImage::Format_RGB32);
    logo.fill(QColor(0x15, 0x65, 0xC0));
    ASSERT_TRUE(logo.save(path(QStringLiteral("logo source.png")), "PNG"));
    // The name ends in .png but the content is text, so a check of the extension alone would let
    // it through.
    QFile text(path(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    CompanyProfilePage page(*database, dataFolder(), 1.0);
    EXPECT_EQ(page.nameField()->text(), "杭州明达纸品有限公司");
    EXPECT_EQ(page.validityField()->value(), 7);
    EXPECT_EQ(page.taxMode()->currentText(), "含税");

    page.setOpenDialog([&] { return path(QStringLiteral("notes.png")); });
    page.chooseLogo();
    EXPECT_EQ(page.toast()->currentText(), "请选择 PNG 或 JPEG 图片");

    page.setOpenDialog([&] { return path(QStringLiteral("logo source.png")); });
    page.chooseLogo();
    // The picture is already shown before save() is called.
    EXPECT_FALSE(page.logoView()->pixmap().isNull());
    page.nameField()->setText(QStringLiteral("  明达纸品  "));
    page.validityField()->setValue(15);
    // Index 1 is the choice without tax, read back below as pricesIncludeTax being false.
    page.taxMode()->setCurrentIndex(1);
    page.save();
    EXPECT_EQ(page.toast()->currentSeverity(), Severity::Success);

    // Read through a new store, so these values come from the database and not from the page's
    // fields. The spaces around the name were trimmed on the way.
    const CompanyProfile saved = QuotationStore(*database).companyProfile();
    EXPECT_EQ(saved.name, "明达纸品");
    EXPECT_EQ(saved.validityDays, 15);
    EXPECT_FALSE(saved.pricesIncludeTax);
    const QString copy = QString::fromStdString(saved.logoPath);
    EXPECT_TRUE(copy.startsWith(QDir(dataFolder()).filePath(QStringLiteral("company/logo-"))))
        << copy.toStdString();
    // The copy keeps the full 240 by 120 pixels.
    EXPECT_EQ(QImage(copy).size(), QSize(240, 120));

    // The quotation prints it: its letterhead holds the picture.
    std::unique_ptr<QuotationModel> model(makeModel({record("a", 10, 1)}));
    ASSERT_EQ(model->start(), std::nullopt);
    EXPECT_FALSE(model->logo().isNull());
    EXPECT_EQ(model->document().head.images.size(), 1u);
    // The saved 15 days count from the fixed date: 15 December plus 15 is 30 December. The default
    // of 7 would give the 22nd.
    EXPECT_EQ(model->quotation().validUntil, "2026-12-30");
}

} // namespace
} // namespace welmora

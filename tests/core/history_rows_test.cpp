// Row texts, signatures, filters, the local-day bounds of the totals and the CSV table of the history.
#include "core/base/local_time.h"
#include "core/documents/csv_export.h"
#include "core/records/history_filters.h"
#include "core/records/record_item.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace welmora {
namespace {

constexpr std::int64_t kChina = 8 * 3600;

RecordValues record(std::string id, std::int64_t createdAt, double l, double w, double h,
                    std::optional<std::string> customer = "王记", std::string material = "K=K")
{
    RecordValues r;
    r.id = std::move(id);
    r.createdAt = createdAt;
    r.topTab = "纸板公式";
    r.boxType = "普通/平包箱型1";
    r.length = l;
    r.width = w;
    r.height = h;
    r.quantity = 100;
    r.unitPrice = 2.5;
    r.material = std::move(material);
    r.total = 12;
    r.customer = std::move(customer);
    return r;
}

TEST(RecordItem, GettersInEachUnit)
{
    const struct
    {
        const char* unit;
        double l, w, h;
        const char* size;
        const char* cartonSize;
        const char* middleHeight;
    } cases[] = {
        {"cm", 30, 20, 10, "30.0*20.0*10.0cm", "30*20*10", "10"},
        {"厘米", 30.25, 20.05, 10.5, "30.3*20.1*10.5cm", "30.3*20.1*10.5", "10.5"},
        {"m", 30, 20, 10, "0.300*0.200*0.100m", "0.3*0.2*0.1", "0.1"},
        {" M ", 102.5, 31, 5, "1.025*0.310*0.050m", "1.025*0.31*0.05", "0.05"},
        {"inch", 25.4, 50.8, 76.2, "10.00*20.00*30.00inch", "10*20*30", "30"},
        {"英寸", 30, 20, 10, "11.81*7.87*3.94inch", "11.81*7.87*3.94", "3.94"},
        {"mm", 30, 20, 10, "300.0*200.0*100.0mm", "300*200*100", "100"},
        {"feet", 30, 20, 10, "30.0*20.0*10.0cm", "30*20*10", "10"},
    };
    for (const auto& c : cases) {
        const RecordItem item(record("a", 0, c.l, c.w, c.h), lengthUnitOrCm(c.unit));
        EXPECT_EQ(item.size(), c.size) << c.unit;
        EXPECT_EQ(item.cartonSize(), c.cartonSize) << c.unit;
        EXPECT_EQ(item.middleHeight(), c.middleHeight) << c.unit;
    }
}

TEST(RecordItem, CustomerAndNote)
{
    const struct
    {
        std::optional<std::string> customer;
        std::optional<std::string> note;
        const char* shownCustomer;
        const char* shownNote;
        const char* signatureCustomer;
    } cases[] = {
        {"  王记 ", " 加急\u3000", "王记", "加急", "王记"},
        // No customer typed: the row has none, never the style's title in its place.
        {std::nullopt, std::nullopt, "", "", "null"},
        {"", "", "", "", "null"},
        {"\u3000 ", "  ", "", "", "null"},
    };
    for (const auto& c : cases) {
        RecordValues r = record("a", 0, 30, 20, 10, c.customer);
        r.note = c.note;
        const RecordItem item(r, LengthUnit::cm);
        EXPECT_EQ(item.customer(), c.shownCustomer);
        EXPECT_EQ(item.note(), c.shownNote);
        EXPECT_EQ(recordSignature(r), std::string("纸板公式|普通/平包箱型1|") + c.signatureCustomer +
                                          "|30.0|20.0|10.0|K=K|100|2.5000|12.00");
    }
}

TEST(RecordItem, StyleAndBlankByTheirUserFacingTexts)
{
    const struct
    {
        const char* boxType;
        bool crease;
        const char* unit;
        const char* style;
        const char* blank;
    } cases[] = {
        {"普通/平包箱型1", false, "cm", "普通 不连做", "102.8*31.4cm"},
        {"普通/平包箱型2", true, "cm", "普通 连做", "102.8*31.4cm"},
        {"全包箱型", true, "m", "全包 连做", "1.028*0.314m"},
        {"半包箱型", false, "inch", "半包 不连做", "40.47*12.36inch"},
        {"有底无盖", true, "cm", "有底无盖 连做", "102.8*31.4cm"},
        {"其他", false, "cm", "其他", "102.8*31.4cm"},
        {"天地盖", false, "cm", "天地盖", "102.8*31.4cm"},
    };
    for (const auto& c : cases) {
        RecordValues r = record("a", 0, 30, 20, 10);
        r.boxType = c.boxType;
        r.continuousCrease = c.crease;
        r.expandSize = 102.8;
        r.cutSize = 31.4;
        const RecordItem item(r, lengthUnitOrCm(c.unit));
        EXPECT_EQ(item.style(), c.style) << c.boxType;
        EXPECT_EQ(item.blankSize(), c.blank) << c.boxType;
    }
    // A record that keeps no blank shows none rather than "0.0*0.0cm".
    EXPECT_EQ(RecordItem(record("a", 0, 30, 20, 10), LengthUnit::cm).blankSize(), "");
}

TEST(RecordItem, SignatureRoundsAndIgnoresNoteAndUnit)
{
    // 9.95 lies just below the tie in binary, so it prints 9.9.
    RecordValues a = record("a", 1, 10.25, 20.04, 9.95, " 李 ", " 三层 ");
    a.quantity = 99.5;
    a.unitPrice = 1.23456;
    a.total = 2.675;
    a.note = "第一张";
    RecordValues b = a;
    b.id = "b";
    b.createdAt = 2;
    b.note = "完全不同的备注";
    EXPECT_EQ(recordSignature(a), "纸板公式|普通/平包箱型1|李|10.3|20.0|9.9|三层|100|1.2346|2.67");
    EXPECT_EQ(recordSignature(a), recordSignature(b));
    b.material = "三层B";
    EXPECT_NE(recordSignature(a), recordSignature(b));
}

std::vector<RecordItem> filterRows()
{
    return {
        RecordItem(record("1", 5, 30, 20, 10, "A", "K=K"), LengthUnit::cm),
        RecordItem(record("2", 4, 30, 20, 10, "B", "K=K"), LengthUnit::cm),
        RecordItem(record("3", 3, 40, 30, 20, "A", "A=A"), LengthUnit::cm),
        RecordItem(record("4", 2, 40, 30, 20, std::nullopt, " "), LengthUnit::cm),
        RecordItem(record("5", 1, 30, 20, 10, "A", "K=K"), LengthUnit::cm),
    };
}

TEST(HistoryFilters, VisibleRowsAndOptions)
{
    const auto rows = filterRows();
    const struct
    {
        HistoryFilters filters;
        std::vector<std::size_t> visible;
        std::vector<std::string> customers;
        std::vector<std::string> sizes;
        std::vector<std::string> materials;
    } cases[] = {
        // Record 3 has no customer: it offers no customer to filter by, and no style title stands in.
        {{}, {0, 1, 2, 3, 4}, {"A", "B"}, {"30.0*20.0*10.0cm", "40.0*30.0*20.0cm"}, {"A=A", "K=K"}},
        {{.customer = "A"}, {0, 2, 4}, {"A", "B"}, {"30.0*20.0*10.0cm", "40.0*30.0*20.0cm"}, {"A=A", "K=K"}},
        {{.customer = "A", .material = "K=K"}, {0, 4}, {"A", "B"}, {"30.0*20.0*10.0cm"}, {"A=A", "K=K"}},
        {{.size = "40.0*30.0*20.0cm"}, {2, 3}, {"A"}, {"30.0*20.0*10.0cm", "40.0*30.0*20.0cm"}, {"A=A"}},
        {{.customer = "普通/平包箱型1"}, {}, {"A", "B"}, {}, {}},
        {{.customer = "nobody"}, {}, {"A", "B"}, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visibleRecords(rows, c.filters), c.visible);
        EXPECT_EQ(sortedDistinct(rows, c.filters, FilterColumn::Customer), c.customers);
        EXPECT_EQ(sortedDistinct(rows, c.filters, FilterColumn::Size), c.sizes);
        EXPECT_EQ(sortedDistinct(rows, c.filters, FilterColumn::Material), c.materials);
    }
}

TEST(LocalTime, TotalsRangesAtDayAndMonthEdges)
{
    // 2024-03-07 in UTC+8: local midnight is 2024-03-06 16:00 UTC.
    const std::int64_t march7 = 1709740800000;
    const std::int64_t march1 = march7 - 6 * 86400000LL;
    const auto offset = fixedUtcOffset(kChina);
    const struct
    {
        std::int64_t now;
        std::int64_t today;
        std::int64_t monthStart;
    } cases[] = {
        {march7, march7, march1},
        {march7 + 86400000 - 1, march7, march1},
        {march7 - 1, march7 - 86400000, march1},
        {march1, march1, march1},
        {march1 - 1, march1 - 86400000, march1 - 29 * 86400000LL}, // 2024-02-29, a leap year
    };
    for (const auto& c : cases) {
        const TotalsRanges r = totalsRanges(c.now, offset);
        EXPECT_EQ(r.today, c.today) << c.now;
        EXPECT_EQ(r.tomorrow, c.today + 86400000) << c.now;
        EXPECT_EQ(r.monthStart, c.monthStart) << c.now;
    }
    EXPECT_EQ(formatDateMinute(march7 + (9 * 60 + 5) * 60000 + 59999, offset), "2024-03-07 09:05");
    EXPECT_EQ(formatDateMinute(march7 - 1, offset), "2024-03-06 23:59");
    EXPECT_EQ(formatDateMinute(-1, fixedUtcOffset(0)), "1969-12-31 23:59");
}

TEST(LocalTime, MidnightFollowsAChangingOffset)
{
    // A zone one hour further east from 2024-03-10 02:00 local: midnights on both sides keep their day.
    const std::int64_t switchUtc = 1710036000000; // 2024-03-10 02:00 at UTC+0 before the change
    const UtcOffset offset = [switchUtc](std::int64_t utc) { return utc < switchUtc ? 0 : 3600; };
    EXPECT_EQ(localMidnight(2024, 3, 10, offset), 1710028800000);
    EXPECT_EQ(localMidnight(2024, 3, 11, offset), 1710115200000 - 3600000);
    EXPECT_EQ(toLocalDateTime(localMidnight(2024, 3, 11, offset), offset),
              (LocalDateTime{2024, 3, 11, 0, 0, 0, 0}));
}

TEST(CsvExport, FieldQuoting)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},   {"a,b", "\"a,b\""},   {"5\"", "\"5\"\"\""},
        {"a\nb", "\"a\nb\""}, {"a\rb", "\"a\rb\""}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvField(c.in), c.out) << c.in;
}

TEST(CsvExport, TextCellsThatASpreadsheetWouldEvaluateGetAnApostrophe)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"=1+2", "'=1+2"},
        {"+86 138", "'+86 138"},
        {"-5", "'-5"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "\"'\rcmd\""},
        // After every line break, as at the start: a reader that splits lines first sees a new cell there.
        {"acme\r=1+1", "\"acme\r'=1+1\""},
        {"a\n-2+3", "\"a\n'-2+3\""},
        {"a\r\n@SUM(A1)", "\"a\r\n'@SUM(A1)\""},
        {"a\n\n+1", "\"a\n\n'+1\""},
        {"a\nb=1", "\"a\nb=1\""},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""}, // apostrophe, then quoting
        {"=a,b", "\"'=a,b\""},
        {"K=K", "K=K"}, // only the first character counts
        {" =1", " =1"},
        {"王记", "王记"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvTextField(c.in), c.out) << c.in;

    // In the table the text columns are guarded and the number columns are written as they are.
    RecordValues hostile = record("1", 1709773500000, 30, 20, 10, "=1+2", "@K=K");
    hostile.total = -5;
    hostile.quantity = -3;
    hostile.note = "-先付款";
    const std::string text = recordsCsvText({RecordItem(hostile, LengthUnit::cm)}, fixedUtcOffset(kChina));
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              "2024-03-07 09:05,'=1+2,30.0*20.0*10.0cm,'@K=K,-3,2.500,,-5.00,普通 "
              "不连做,,0.0000,'-先付款");
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CsvExport, GoldenTable)
{
    const std::int64_t morning = 1709773500000; // 2024-03-07 09:05 at UTC+8
    RecordValues board = record("1", morning, 30, 20, 10, "王记,东门", "K=K");
    board.note = "第一行\n第二行";
    board.continuousCrease = true;
    board.expandSize = 102.8; // 40.47 inch
    board.cutSize = 31.4;     // 12.36 inch
    board.area = 3.22792;
    RecordValues carton = record("2", morning - 86400000LL * 40, 25.4, 50.8, 76.2, std::nullopt, "5\"瓦楞");
    carton.topTab = "纸箱公式";
    carton.unitPrice = 0.0125;
    carton.quantity = 99.5;
    carton.total = 1234.565;
    carton.boxType = "全包箱型";
    carton.expandSize = 254;
    carton.cutSize = 127;
    carton.area = 12.5;
    const std::vector<RecordItem> rows{RecordItem(board, LengthUnit::inch),
                                       RecordItem(carton, LengthUnit::inch)};

    const std::string content = recordsCsvFileContent(rows, fixedUtcOffset(kChina));
    const auto golden = std::filesystem::path(WELMORA_CORE_TEST_DIR) / "golden" / "history_records.csv";
    EXPECT_EQ(content, readFile(golden));
    EXPECT_EQ(content.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(content.find('\r'), std::string::npos);
    EXPECT_NE(content.back(), '\n');
    EXPECT_EQ(csvExportFileName(1709773500123), "订单记录_1709773500123.csv");
}

TEST(CsvExport, TotalsRoundTheShownDecimalHalfUp)
{
    // 1.005 and 10.045 lie just below their ties in binary; the user reads them as ties.
    const struct
    {
        double total;
        const char* shown;
    } cases[] = {{1.005, "1.01"}, {10.045, "10.05"}, {2.675, "2.68"}, {1.0049, "1.00"}};
    for (const auto& c : cases) {
        RecordValues r = record("1", 1709773500000, 30, 20, 10);
        r.total = c.total;
        const std::string content =
            recordsCsvFileContent({RecordItem(r, LengthUnit::cm)}, fixedUtcOffset(kChina));
        // 总价 is the eighth field of the record's line.
        std::string field = content.substr(content.find('\n') + 1);
        for (int i = 0; i < 7; ++i)
            field = field.substr(field.find(',') + 1);
        EXPECT_EQ(field.substr(0, field.find(',')), c.shown) << c.total;
        const SpreadsheetTable sheet =
            recordsSpreadsheet({RecordItem(r, LengthUnit::cm)}, fixedUtcOffset(kChina));
        EXPECT_EQ(sheet.rows.at(0).at(7).text, c.shown);
    }
}

} // namespace
} // namespace welmora

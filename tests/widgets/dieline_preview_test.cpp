// The preview panel's "刀线图" view and "导出刀线图": the view shows the dieline of the calculation the
// page hands over, only while it is switched on, and the export writes the chosen format whole.
#include "formats/dieline_files.h"
#include "widgets/box_preview.h"
#include "widgets/dieline_export.h"
#include "widgets/dieline_view.h"
#include "widgets/preview_toolbar.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace welmora {
namespace {

CalcRequest request(const std::string& width = "20")
{
    CalcRequest r;
    r.length = "30";
    r.width = width;
    r.height = "15";
    r.ear = "4";
    r.edge = "0.4";
    r.quantity = "100";
    r.unitPrice = "1";
    return r;
}

BoxPreviewInputs inputs()
{
    BoxPreviewInputs in;
    in.style = PaperBoxType::type2;
    in.length = 30;
    in.width = 20;
    in.height = 15;
    in.ear = 4;
    in.connection = 1;
    return in;
}

TEST(DielinePreview, TheSwitchShowsTheDielineOfTheCurrentCalculation)
{
    PaperBoxPreview preview(inputs());
    preview.resize(900, 700);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.setDielineRequest(request());
    // Off until switched on: typing builds nothing.
    EXPECT_FALSE(preview.dielineView()->isVisible());
    EXPECT_FALSE(preview.dielineView()->dieline().has_value());

    QToolButton* button = preview.toolbar()->button(QStringLiteral("刀线图"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(preview.dielineShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.dielineView()->isVisible(); }, 5000));
    ASSERT_TRUE(preview.dielineView()->dieline().has_value());
    // (L + W) × 2 + E by W + H + edge.
    EXPECT_DOUBLE_EQ(preview.dielineView()->dieline()->widthMm, 1040);
    EXPECT_DOUBLE_EQ(preview.dielineView()->dieline()->heightMm, 354);

    // The next keystroke redraws it; a calculation that cannot be cut shows its reason.
    preview.setDielineRequest(request("25"));
    EXPECT_DOUBLE_EQ(preview.dielineView()->dieline()->widthMm, 1140);
    preview.setDielineRequest(request("40"));
    EXPECT_FALSE(preview.dielineView()->dieline().has_value());
    EXPECT_EQ(preview.dielineView()->message(), QStringLiteral("数据错误：长不能小于宽"));

    // The drawing: cut lines in dark ink and dashed green creases on the view.
    preview.setDielineRequest(request());
    const QImage shot = preview.dielineView()->grab().toImage();
    int ink = 0, green = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            ink += c.red() < 80 && c.green() < 80 && c.blue() < 80;
            green += c.green() > 100 && c.red() < 90 && c.blue() < 90;
        }
    }
    EXPECT_GT(ink, 200);
    EXPECT_GT(green, 100);

    button->click();
    EXPECT_FALSE(preview.dielineShown());
    EXPECT_FALSE(preview.dielineView()->isVisible());
}

TEST(DielinePreview, ExportWritesEveryFormatWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto dieline = buildDieline(request(), DielineSettings{});
    ASSERT_TRUE(dieline.ok());
    const QStringList filters = dielineFileFilters();
    EXPECT_EQ(filters, (QStringList{"DXF (*.dxf)", "DXF 2000 (*.dxf)", "SVG (*.svg)", "PDF (*.pdf)"}));
    const std::pair<DielineFormat, const char*> expected[] = {
        {DielineFormat::dxf, "AC1009"},
        {DielineFormat::dxf2000, "AC1015"},
        {DielineFormat::svg, "inkscape:groupmode=\"layer\""},
        {DielineFormat::pdf, "/CUT"}};
    for (int i = 0; i < filters.size(); ++i) {
        const DielineFormat format = dielineFormatForFilter(filters[i]).value();
        EXPECT_EQ(format, expected[i].first);
        const QString path = folder.filePath(suggestedDielineFileName(*dieline, format));
        ASSERT_FALSE(writeDielineFile(*dieline, format, path).has_value());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.contains(expected[i].second)) << filters[i].toStdString();
        if (format == DielineFormat::svg) {
            EXPECT_EQ(bytes.toStdString(), dielineSvg(*dieline));
        }
    }
    // A folder that is not there: the reason, and no file.
    const QString missing = folder.filePath(QStringLiteral("nowhere/blank.dxf"));
    EXPECT_TRUE(writeDielineFile(*dieline, DielineFormat::dxf, missing).has_value());
    EXPECT_FALSE(QFile::exists(missing));

    // Two halves carry "×2" in the proposed name.
    CalcRequest halves = request();
    halves.continuousCrease = false;
    halves.style = PaperBoxType::type1;
    const auto half = buildDieline(halves, DielineSettings{});
    ASSERT_TRUE(half.ok());
    EXPECT_TRUE(suggestedDielineFileName(*half, DielineFormat::pdf).endsWith(QStringLiteral("×2.pdf")));
}

TEST(DielineExport, APdfWithoutItsModuleIsAMessageAndNoFile)
{
    // The PDF comes from the dieline PDF module, loaded at the first PDF: without it the export says so
    // and writes nothing, while the formats written in the program itself still work.
    QTemporaryDir folder;
    QTemporaryDir noModules;
    ASSERT_TRUE(folder.isValid() && noModules.isValid());
    const QByteArray modules = qgetenv("WELMORA_MODULE_DIR");
    qputenv("WELMORA_MODULE_DIR", noModules.path().toUtf8());
    const auto dieline = buildDieline(request(), DielineSettings{});
    ASSERT_TRUE(dieline.ok());
    const QString pdf = folder.filePath(QStringLiteral("blank.pdf"));
    const std::optional<QString> error = writeDielineFile(*dieline, DielineFormat::pdf, pdf);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("找不到程序模块 welmora_dieline_pdf_module")))
        << error->toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(
        writeDielineFile(*dieline, DielineFormat::dxf, folder.filePath(QStringLiteral("blank.dxf"))));

    // With the module found, the same call writes the PDF.
    qputenv("WELMORA_MODULE_DIR", modules);
    ASSERT_FALSE(writeDielineFile(*dieline, DielineFormat::pdf, pdf).has_value());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
}

} // namespace
} // namespace welmora

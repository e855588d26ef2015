#include "features/tools/print_text_proofread_feature.h"
#include "services/desktop_ocr.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace welmora {
namespace {

// Renders printed lines large and clear on white, as a scan of artwork would look.
QString renderLines(const QString& file, const QStringList& lines)
{
    QImage image(1400, 120 + 110 * static_cast<int>(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(56);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = 120;
    for (const QString& line : lines) {
        painter.drawText(80, y, line);
        y += 110;
    }
    painter.end();
    EXPECT_TRUE(image.save(file));
    return file;
}

class ProofreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_feature.setFileChooser([this](bool forA) { return forA ? m_nextA : m_nextB; });
    }

    // Picks through the button as a user would; waits for the comparison when one starts.
    void pick(bool forA, const QString& path)
    {
        (forA ? m_nextA : m_nextB) = path;
        QSignalSpy finished(&m_feature.model(), &PrintTextProofreadModel::compareFinished);
        QTest::mouseClick(forA ? m_feature.buttonA() : m_feature.buttonB(), Qt::LeftButton);
        if (m_feature.model().busy()) {
            EXPECT_FALSE(m_feature.buttonA()->isEnabled());
            EXPECT_FALSE(m_feature.buttonB()->isEnabled());
            EXPECT_FALSE(m_feature.busyRow()->isHidden());
            ASSERT_TRUE(finished.wait(120000));
        }
        EXPECT_FALSE(m_feature.model().busy());
        EXPECT_TRUE(m_feature.buttonA()->isEnabled());
    }

    QString labelText(const char* name) const
    {
        const auto* label = m_feature.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }

    QTemporaryDir m_dir;
    PrintTextProofreadFeature m_feature{1.0};
    QString m_nextA;
    QString m_nextB;
};

TEST_F(ProofreadTest, ComparesTwoPrintsWithTesseract)
{
    const QString a = renderLines(m_dir.filePath(QStringLiteral("a.png")),
                                  {QStringLiteral("纸箱印刷校对"), QStringLiteral("Carton Welmora 2026"),
                                   QStringLiteral("Handle With Care")});
    const QString sameWithSpacing =
        renderLines(m_dir.filePath(QStringLiteral("b.png")),
                    {QStringLiteral("纸箱印刷校对"), QStringLiteral("Carton    Welmora   2026"),
                     QStringLiteral("Handle      With Care")});
    const QString changed = renderLines(m_dir.filePath(QStringLiteral("c.png")),
                                        {QStringLiteral("纸箱印刷校对"), QStringLiteral("Carton Sample 2026"),
                                         QStringLiteral("Handle With Care")});

    EXPECT_EQ(m_feature.buttonA()->text(), QStringLiteral("上传图片A"));
    EXPECT_EQ(labelText("proofreadHint"), QStringLiteral("上传两张图片后自动OCR并对比差异"));

    // B first: nothing runs until A is there too.
    pick(false, sameWithSpacing);
    EXPECT_EQ(m_feature.buttonB()->text(), QStringLiteral("重选图片B"));
    EXPECT_FALSE(m_feature.model().result().has_value());
    pick(true, a);
    EXPECT_EQ(m_feature.buttonA()->text(), QStringLiteral("重选图片A"));
    ASSERT_TRUE(m_feature.model().result().has_value()) << labelText("proofreadError").toStdString();
    const CompareResult& same = *m_feature.model().result();
    ASSERT_EQ(same.lines.size(), 3u) << same.extractA.text;
    EXPECT_EQ(same.lines[0].a, "纸箱印刷校对");
    EXPECT_EQ(same.lines[1].a, "Carton Welmora 2026");
    EXPECT_TRUE(same.identical) << same.extractA.text << "\n---\n" << same.extractB.text;
    EXPECT_EQ(labelText("proofreadVerdict"), QStringLiteral("识别结果：一致"));
    EXPECT_EQ(labelText("proofreadLineCounts"), QStringLiteral("3 / 3"));

    // A new B compares again.
    pick(false, changed);
    ASSERT_TRUE(m_feature.model().result().has_value()) << labelText("proofreadError").toStdString();
    const CompareResult& diff = *m_feature.model().result();
    ASSERT_EQ(diff.lines.size(), 3u);
    EXPECT_TRUE(diff.lines[0].same);
    EXPECT_FALSE(diff.lines[1].same);
    // How Tesseract spells the changed word is its business; that it differs from A's line is ours.
    EXPECT_EQ(diff.lines[1].a, "Carton Welmora 2026");
    EXPECT_NE(diff.lines[1].b.find("2026"), std::string::npos) << diff.lines[1].b;
    EXPECT_TRUE(diff.lines[2].same);
    EXPECT_EQ(labelText("proofreadVerdict"), QStringLiteral("识别结果：存在差异"));
    EXPECT_EQ(labelText("proofreadTextB"), QString::fromStdString(diff.extractB.text));
    // The table: a header and one row per line pair.
    const auto* table = m_feature.findChild<QWidget*>(QStringLiteral("proofreadTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->findChildren<QWidget*>(QStringLiteral("diffRow")).size(), 4);

    // For looking at the result screen: WELMORA_SCREENSHOT_DIR receives it at a narrow and a wide width.
    const QString shots = qEnvironmentVariable("WELMORA_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        for (const int width : {420, 900}) {
            m_feature.resize(width, 900);
            m_feature.show();
            QApplication::processEvents();
            m_feature.resize(width, std::max(900, m_feature.heightForWidth(width)));
            QApplication::processEvents();
            m_feature.grab().save(QDir(shots).filePath(QStringLiteral("proofread_result_%1.png").arg(width)));
        }
    }
}

// A blank image, and one so blurred that nothing can be read: a missing text is said, never a match.
QString renderBlank(const QString& file)
{
    QImage image(1400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    EXPECT_TRUE(image.save(file));
    return file;
}

QString renderBlurred(const QString& file)
{
    const QString sharp =
        renderLines(file, {QStringLiteral("纸箱印刷校对"), QStringLiteral("Handle With Care")});
    const QImage original(sharp);
    // Down to a few pixels and back: grey smudges where the words were.
    const QImage tiny = original.scaled(original.width() / 40, original.height() / 40, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
    EXPECT_TRUE(tiny.scaled(original.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(file));
    return file;
}

TEST_F(ProofreadTest, AnImageWithoutTextIsNamedInsteadOfAMatch)
{
    const QString blank = renderBlank(m_dir.filePath(QStringLiteral("blank.png")));
    const QString blurred = renderBlurred(m_dir.filePath(QStringLiteral("blurred.png")));
    const QString text =
        renderLines(m_dir.filePath(QStringLiteral("text.png")), {QStringLiteral("Handle With Care")});

    pick(true, blank);
    pick(false, blurred);
    ASSERT_TRUE(m_feature.model().result().has_value()) << labelText("proofreadError").toStdString();
    EXPECT_FALSE(m_feature.model().result()->identical);
    EXPECT_TRUE(m_feature.model().result()->extractA.lines.empty());
    // Whatever Tesseract makes of the smudges, image A is named as the one without text.
    const QString verdict = labelText("proofreadVerdict");
    EXPECT_TRUE(verdict == QStringLiteral("识别结果：图片A和图片B均未识别到文字") ||
                verdict == QStringLiteral("识别结果：图片A未识别到文字"))
        << verdict.toStdString() << " / B read: " << m_feature.model().result()->extractB.text;
    EXPECT_NE(verdict, QStringLiteral("识别结果：一致"));

    // Text against a blank image names B.
    pick(true, text);
    pick(false, blank);
    ASSERT_TRUE(m_feature.model().result().has_value());
    EXPECT_EQ(labelText("proofreadVerdict"), QStringLiteral("识别结果：图片B未识别到文字"));
    EXPECT_EQ(labelText("proofreadLineCounts"), QStringLiteral("1 / 0"));
}

TEST_F(ProofreadTest, ResultsUseThePageRatherThanABoxOfTheirOwn)
{
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QStringLiteral("Line %1 Carton").arg(i);
    const QString a = renderLines(m_dir.filePath(QStringLiteral("long.png")), lines);
    pick(true, a);
    pick(false, a);
    ASSERT_TRUE(m_feature.model().result().has_value()) << labelText("proofreadError").toStdString();

    // The page that holds the tool scrolls; the tool has no scroll box of its own that would cut the
    // table to a few hundred pixels. Laid out at the height it asks for, the whole table is inside it.
    EXPECT_TRUE(m_feature.findChildren<QScrollArea*>().isEmpty());
    m_feature.resize(420, 300);
    m_feature.show();
    QApplication::processEvents();
    const int wanted =
        m_feature.heightForWidth(420) > 0 ? m_feature.heightForWidth(420) : m_feature.sizeHint().height();
    m_feature.resize(420, wanted);
    QApplication::processEvents();
    const auto* table = m_feature.findChild<QWidget*>(QStringLiteral("proofreadTable"));
    ASSERT_NE(table, nullptr);
    const int tableBottom = table->mapTo(&m_feature, QPoint(0, table->height())).y();
    EXPECT_GT(table->height(), 360);
    EXPECT_LE(tableBottom, m_feature.height());
    m_feature.hide();
}

TEST_F(ProofreadTest, MissingImageShowsTheErrorAndANewPickClearsIt)
{
    const QString a = renderLines(m_dir.filePath(QStringLiteral("a.png")), {QStringLiteral("A 1")});
    const QString gone = m_dir.filePath(QStringLiteral("gone.png"));
    pick(true, a);
    pick(false, gone);
    EXPECT_EQ(labelText("proofreadError"), QStringLiteral("图片文件不存在：") + gone);
    EXPECT_FALSE(m_feature.model().result().has_value());

    // Cancelling the dialog changes nothing; the error stays until a file is chosen.
    m_nextA.clear();
    QTest::mouseClick(m_feature.buttonA(), Qt::LeftButton);
    EXPECT_FALSE(labelText("proofreadError").isEmpty());
}

TEST_F(ProofreadTest, WithoutTesseractSaysHowToGetIt)
{
    const QByteArray savedPath = qgetenv("PATH");
    const QByteArray savedExe = qgetenv("TESSERACT_EXE");
    qputenv("PATH", m_dir.path().toUtf8());
    qunsetenv("TESSERACT_EXE");
    DesktopOcr::forgetSearch();

    const QString a = renderLines(m_dir.filePath(QStringLiteral("a.png")), {QStringLiteral("A 1")});
    pick(true, a);
    pick(false, a);
    EXPECT_FALSE(m_feature.model().result().has_value());
    EXPECT_EQ(labelText("proofreadError"), PrintTextProofreadModel::unavailableMessage());
    EXPECT_TRUE(labelText("proofreadError").startsWith(QStringLiteral("未找到本地 OCR 组件（Tesseract）。")));

    qputenv("PATH", savedPath);
    if (!savedExe.isNull())
        qputenv("TESSERACT_EXE", savedExe);
    DesktopOcr::forgetSearch();
}

} // namespace
} // namespace welmora

#include "features/help/legal_pages.h"
#include "features/help/manual_page.h"
#include "features/tools/more_page.h"
#include "features/tools/print_text_proofread_feature.h"
#include "features/tools/size_convert_feature.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace welmora {
namespace {

TEST(MorePage, ShowsTheChosenToolOrTheFeatureLines)
{
    const struct
    {
        QString tool;
        const char* toolClass; // nullptr: a text page
        QString text;
    } cases[] = {
        {QString(), nullptr,
         QStringLiteral("1.展开图与成品尺寸互推算|2.装箱/装车最优解（装单种/"
                        "多种尺寸最优解）|3.印刷文字校对咬头|4.英寸厘米的换算")},
        {QStringLiteral("尺寸换算"), "welmora::SizeConvertFeature", QString()},
        {QStringLiteral("印刷文字校对"), "welmora::PrintTextProofreadFeature", QString()},
        {QStringLiteral("装箱最优解"), nullptr, QStringLiteral("装箱最优解")},
    };
    for (const auto& c : cases) {
        MorePage page(1.0, c.tool);
        if (c.toolClass) {
            ASSERT_NE(page.tool(), nullptr) << c.toolClass;
            EXPECT_STREQ(page.tool()->metaObject()->className(), c.toolClass);
            EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("moreLines")), nullptr);
            continue;
        }
        EXPECT_EQ(page.tool(), nullptr);
        const auto* label = page.findChild<QLabel*>(QStringLiteral("moreLines"));
        ASSERT_NE(label, nullptr);
        QTextDocument doc;
        doc.setHtml(label->text());
        EXPECT_EQ(doc.toPlainText().replace(QLatin1Char('\n'), QLatin1Char('|')), c.text);
    }
}

TEST(LegalPages, DateLinesShowToday)
{
    EXPECT_EQ(LegalDocumentPage::formatDate(QDate(2026, 1, 5)), QStringLiteral("2026年01月05日"));
    EXPECT_EQ(LegalDocumentPage::formatDate(QDate(2025, 12, 31)), QStringLiteral("2025年12月31日"));

    // A fixed day, so that a run that crosses midnight reads the day the pages were made with.
    const QString day = QStringLiteral("2026年03月07日");
    UserAgreementPage agreement(nullptr, QDate(2026, 3, 7));
    PrivacyPolicyPage policy(nullptr, QDate(2026, 3, 7));
    for (const LegalDocumentPage* page :
         {static_cast<LegalDocumentPage*>(&agreement), static_cast<LegalDocumentPage*>(&policy)}) {
        QStringList lines;
        for (const QLabel* label : page->findChildren<QLabel*>(QStringLiteral("legalDateLine")))
            lines << label->text();
        EXPECT_EQ(lines, QStringList({QStringLiteral("版本更新日期：") + day,
                                      QStringLiteral("版本生效日期：") + day}))
            << page->title().toStdString();
    }
    EXPECT_EQ(agreement.documentTitle(), QStringLiteral("《Fendrel》用户服务协议"));
    EXPECT_EQ(policy.documentTitle(), QStringLiteral("《Fendrel》隐私政策"));
}

QStringList sectionTitles(const QList<LegalBlock>& blocks)
{
    QStringList titles;
    for (const LegalBlock& block : blocks) {
        if (block.kind == LegalBlock::Kind::Section)
            titles << block.text;
    }
    return titles;
}

QString allText(const QList<LegalBlock>& blocks)
{
    QString text;
    for (const LegalBlock& block : blocks)
        text += block.text + QLatin1Char('\n');
    return text;
}

TEST(LegalPages, SectionsInOrderWithTheOperatorSettings)
{
    const OperatorInfo info{QStringLiteral("某某包装科技有限公司"), QStringLiteral("kefu@baozhuang.cn"),
                            QStringLiteral("浙江省杭州市")};
    const QList<LegalBlock> agreement = UserAgreementPage::blocks(info);
    EXPECT_EQ(sectionTitles(agreement),
              QStringList({QStringLiteral("【特别提示】"), QStringLiteral("1. 服务内容"),
                           QStringLiteral("2. 账号注册与使用"), QStringLiteral("3. 用户行为规范"),
                           QStringLiteral("4. 知识产权声明"), QStringLiteral("5. 免责声明"),
                           QStringLiteral("6. 协议的变更与终止"), QStringLiteral("7. 法律适用与争议解决"),
                           QStringLiteral("8. 联系方式")}));
    EXPECT_EQ(agreement.first().kind, LegalBlock::Kind::Body); // the greeting comes first
    EXPECT_TRUE(allText(agreement).contains(info.name));
    EXPECT_TRUE(allText(agreement).contains(info.contact));

    const QList<LegalBlock> policy = PrivacyPolicyPage::blocks(info);
    const QStringList chapters = {QStringLiteral("一、我们如何收集和使用您的个人信息"),
                                  QStringLiteral("二、我们如何存储您的个人信息"),
                                  QStringLiteral("三、我们如何共享、转让、公开披露您的个人信息"),
                                  QStringLiteral("四、我们如何保护您的个人信息"),
                                  QStringLiteral("五、您的权利"),
                                  QStringLiteral("六、未成年人保护"),
                                  QStringLiteral("七、本政策如何更新"),
                                  QStringLiteral("八、如何联系我们")};
    QStringList expected = {chapters[0],
                            QStringLiteral("1. 账号注册与登录"),
                            QStringLiteral("2. 设备识别与安全保障"),
                            QStringLiteral("3. 纸箱计算核心功能"),
                            QStringLiteral("4. 第三方SDK信息收集说明"),
                            QStringLiteral("5. 我们不会收集的信息")};
    expected << chapters.mid(1);
    EXPECT_EQ(sectionTitles(policy), expected);
    // The chapter list in the introduction, before the first section.
    EXPECT_TRUE(policy[2].text.contains(chapters.join(QLatin1Char('\n'))));
    for (const QString& value : {info.name, info.contact, info.region})
        EXPECT_TRUE(allText(policy).contains(value)) << value.toStdString();
}

TEST(LegalPages, OperatorSettingsComeFromTheEnvironment)
{
    const OperatorInfo built = OperatorInfo::current();
    EXPECT_FALSE(built.name.isEmpty());
    EXPECT_FALSE(built.contact.isEmpty());
    qputenv("WELMORA_OPERATOR_NAME", QStringLiteral("  试用运营方 ").toUtf8());
    EXPECT_EQ(OperatorInfo::current().name, QStringLiteral("试用运营方"));
    EXPECT_EQ(OperatorInfo::current().contact, built.contact);
    qunsetenv("WELMORA_OPERATOR_NAME");
    EXPECT_EQ(OperatorInfo::current().name, built.name);
}

TEST(HelpPages, BackButtonAsksToReturn)
{
    ManualPage page;
    QSignalSpy back(&page, &HelpPage::backRequested);
    auto* button = page.findChild<QToolButton*>(QStringLiteral("helpBackButton"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(back.count(), 1);
}

TEST(HelpPages, TitleBarOnlyWhenThePageIsItsOwnWindow)
{
    PrivacyPolicyPage alone;
    alone.show();
    EXPECT_TRUE(alone.titleBar()->isVisible());

    // A host with its own bar and back arrow (the main window's full-page overlay) shows just the text.
    QWidget host;
    auto* page = new UserAgreementPage(&host);
    host.show();
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(page->titleBar()->isVisible());
}

TEST(HelpPages, ManualHasThreeCardsOfNotes)
{
    const auto& sections = ManualPage::sections();
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].title, QStringLiteral("纸板、纸箱计算主页"));
    EXPECT_EQ(sections[0].notes.size(), 5);
    EXPECT_EQ(sections[1].title, QStringLiteral("参数设置页"));
    EXPECT_EQ(sections[1].notes.size(), 6);
    EXPECT_EQ(sections[2].title, QStringLiteral("记录页面"));
    EXPECT_EQ(sections[2].notes.size(), 4);
    EXPECT_TRUE(sections[2].notes[3].isEmpty());

    ManualPage page;
    EXPECT_EQ(page.findChildren<QWidget*>(QStringLiteral("manualCard")).size(), 3);
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("软件说明明细")));
    EXPECT_TRUE(texts.contains(QStringLiteral("有任何问题或疑问，可以点击\"客服\"进行咨询。")) ||
                texts.join(QString()).contains(QStringLiteral("可以点击&quot;客服&quot;进行咨询")));
}

// Every page at a phone-like and a desktop width: no text runs past the right edge, no line of text is
// cut in height, and the scale follows the width. With WELMORA_SCREENSHOT_DIR set, the renders are saved.
TEST(HelpPages, RenderWithoutClippingAtNarrowAndWideWidths)
{
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } pages[] = {
        {"manual", [] { return std::make_unique<ManualPage>(); }},
        {"agreement", [] { return std::make_unique<UserAgreementPage>(); }},
        {"privacy", [] { return std::make_unique<PrivacyPolicyPage>(); }},
        {"more", [] { return std::make_unique<MorePage>(1.0, QString()); }},
        {"size_convert", [] { return std::make_unique<SizeConvertFeature>(1.0); }},
        {"proofread", [] { return std::make_unique<PrintTextProofreadFeature>(1.0); }},
    };
    const QString shots = qEnvironmentVariable("WELMORA_SCREENSHOT_DIR");
    for (const auto& p : pages) {
        for (const int width : {420, 900}) {
            std::unique_ptr<QWidget> page = p.make();
            page->resize(width, 760);
            page->show();
            QApplication::processEvents();
            // A scroll area's content is laid out at its viewport's width; render it whole.
            QWidget* content = page.get();
            if (auto* scroll = page->findChild<QScrollArea*>())
                content = scroll->widget();
            content->adjustSize();
            content->resize(content->width(), content->heightForWidth(content->width()) > 0
                                                  ? content->heightForWidth(content->width())
                                                  : content->sizeHint().height());
            QApplication::processEvents();
            for (const QLabel* label : content->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text().isEmpty())
                    continue;
                const QRect inContent(label->mapTo(content, QPoint(0, 0)), label->size());
                EXPECT_LE(inContent.right(), content->width())
                    << p.name << " " << width << ": " << label->text().left(20).toStdString();
                const int needed =
                    label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                EXPECT_GE(label->height() + 1, needed)
                    << p.name << " " << width << ": " << label->text().left(20).toStdString();
            }
            if (auto* help = dynamic_cast<HelpPage*>(page.get())) {
                EXPECT_DOUBLE_EQ(help->scale(), width == 420 ? 1.0 : 1.08);
            }
            if (!shots.isEmpty()) {
                QDir().mkpath(shots);
                page->grab().save(QDir(shots).filePath(QStringLiteral("%1_%2.png").arg(p.name).arg(width)));
                content->grab().save(
                    QDir(shots).filePath(QStringLiteral("%1_%2_full.png").arg(p.name).arg(width)));
            }
        }
    }
}

} // namespace
} // namespace welmora

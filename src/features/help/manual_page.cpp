#include "manual_page.h"

#include "widgets/ui_style.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace welmora {

const QList<ManualPage::Section>& ManualPage::sections()
{
    static const QList<Section> list = {
        {QStringLiteral("纸板、纸箱计算主页"),
         {
             QStringLiteral(
                 "输入纸箱的长、宽、高等数据后点击“计算”，即可得到纸板面积、总价、展开尺寸和体积等结果。"),
             QStringLiteral("填写的备注会随计算记录一同保存，复制订单数据时也会一并带出。"),
             QStringLiteral("页面显示的是行业通用公式，各地做法略有不同，可在参数设置中通过“备用参数”调整，"
                            "使结果符合当地习惯。"),
             QStringLiteral("预览图仅供参考，可分享给客户，也可在印刷、生产时作为参照。"),
             QStringLiteral("上传的图片或文件会随计算记录一起保存，可在历史记录中查看。"),
         }},
        {QStringLiteral("参数设置页"),
         {
             QStringLiteral(
                 "展开长度和宽度的上限是机台能加工的最大纸板尺寸，超出时会提示，避免订购无法使用的纸板。"),
             QStringLiteral("“连做”指整片成型、只有一个接口的纸箱；“不连做”指由两片拼成、有两个接口的纸箱。"),
             QStringLiteral("填写客户名称后，预览图上的信息会更完整。"),
             QStringLiteral("单位可在厘米、米、英寸之间切换，按自己的使用习惯选择即可。"),
             QStringLiteral("切换箱型后，整套计算公式随之改变，请确认所选箱型与实际一致。"),
             QStringLiteral("备用参数默认为 0，用来弥补各地区做法上的差异。"),
         }},
        {QStringLiteral("记录页面"),
         {
             QStringLiteral("勾选记录后生成纸板订购单，在订购单预览中点击“复制订单数据”，可将所选记录粘贴到"
                            "微信等聊天工具中发送。"),
             QStringLiteral("导出表格可将记录保存为表格文件，方便对账。"),
             QStringLiteral("数据同步功能即将上线，敬请期待。"),
             QString(),
         }},
    };
    return list;
}

ManualPage::ManualPage(QWidget* parent) : HelpPage(QStringLiteral("使用手册"), parent)
{
    setPageBackground(palette::kManualBackground);
    addText(column(), QStringLiteral("软件说明明细"), sizes::kHeadingText, true, 0, 0, 10);

    for (const Section& section : sections()) {
        auto* card = new QFrame(content());
        card->setObjectName(QStringLiteral("manualCard"));
        card->setStyleSheet(
            QStringLiteral("#manualCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                .arg(css(palette::kWhite), css(palette::kManualCardBorder)));
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->setSpacing(0);
        addText(cardLayout, section.title, sizes::kTitleText, true, 0, 0, 8);
        int number = 1;
        for (const QString& note : section.notes) {
            const QString text =
                note.isEmpty() ? QString() : QStringLiteral("%1. %2").arg(number++).arg(note);
            addText(cardLayout, text, sizes::kControlText, false, 1.35, 0, 6);
        }
        column()->addWidget(card);
        onScale([cardLayout](double s) {
            cardLayout->setContentsMargins(px(14 * s), px(12 * s), px(14 * s), px(8 * s));
        });
        auto* gap = new QWidget(content());
        onScale([gap](double s) { gap->setFixedHeight(px(12 * s)); });
        column()->addWidget(gap);
    }
    addText(column(), QStringLiteral("有任何问题或疑问，可以点击\"客服\"进行咨询。"), sizes::kControlText,
            false, 1.35, 4, 0);
    column()->addStretch();
}

QWidget* createManualPage()
{
    return new ManualPage;
}

} // namespace welmora

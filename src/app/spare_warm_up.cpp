#include "spare_warm_up.h"

#include "widgets/material_icons.h"
#include "widgets/ui_style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace welmora {

void warmUpForChildWindows()
{
    // Latin, digits and the common Chinese of the child windows, so that the engines of the type scale's
    // sizes at the child windows' scale have their glyphs.
    const QString sample =
        QStringLiteral("参数设置 客户名称 订单预览 确定 取消 保存 Welmora 0123456789.cm mm");
    QWidget page;
    page.resize(420, 640);
    auto* layout = new QVBoxLayout(&page);
    for (const double size :
         {sizes::kSmallText, sizes::kSecondaryText, sizes::kBodyText, sizes::kTitleText}) {
        for (const bool bold : {false, true}) {
            auto* label = new QLabel(sample, &page);
            setTextFont(label, size, 1.0, bold);
            layout->addWidget(label);
        }
    }
    layout->addWidget(new QLabel(sample, &page)); // the application font itself
    auto* field = new QLineEdit(sample, &page);
    layout->addWidget(field);
    auto* choice = new QComboBox(&page);
    choice->addItems({QStringLiteral("厘米"), QStringLiteral("毫米")});
    layout->addWidget(choice);
    layout->addWidget(new QCheckBox(sample, &page));
    auto* outlined = new QPushButton(QStringLiteral("取消"), &page);
    outlined->setStyleSheet(outlinedButtonStyle(palette::kAlertRed, px(sizes::kButtonRadius)));
    layout->addWidget(outlined);
    auto* filled = new QPushButton(QStringLiteral("确定"), &page);
    filled->setStyleSheet(filledButtonStyle(palette::kAlertRed, px(sizes::kButtonRadius)));
    filled->setIcon(MaterialIcons::icon(MaterialIcons::fileDownload, palette::kAlertRed, px(sizes::kIcon)));
    layout->addWidget(filled);
    layout->addWidget(new QScrollArea(&page));

    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    page.render(&painter);
}

} // namespace welmora

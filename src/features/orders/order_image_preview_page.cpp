#include "order_image_preview_page.h"

#include "order_image_view.h"
#include "widgets/elided_label.h"
#include "widgets/material_icons.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

constexpr char16_t kBackGlyph = 0xe5c4;        // arrow_back
constexpr char16_t kSaveGlyph = 0xe2c4;        // file_download
constexpr char16_t kBrokenImageGlyph = 0xe3ad; // broken_image

QImage readImage(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

OrderImagePreviewPage::OrderImagePreviewPage(const OrderRecord& record, ImageSaveDialog saveDialog,
                                             QWidget* parent, MillisClock clock)
    : StackPage(parent), m_record(record), m_saveDialog(std::move(saveDialog)), m_clock(std::move(clock))
{
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new QWidget(this);
    auto* row = new QHBoxLayout(m_bar);
    row->setSpacing(4);
    m_back = new QToolButton(m_bar);
    m_back->setToolTip(QStringLiteral("返回"));
    m_title = new ElidedLabel(OrderHistoryModel::previewTitle(record), m_bar);
    m_save = new QToolButton(m_bar);
    m_save->setToolTip(QStringLiteral("保存到相册"));
    for (QToolButton* button : {m_back, m_save}) {
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
    }
    row->addWidget(m_back);
    row->addWidget(m_title, 1);
    row->addWidget(m_save);
    column->addWidget(m_bar);
    connect(m_back, &QToolButton::clicked, this, &OrderImagePreviewPage::backRequested);
    connect(m_save, &QToolButton::clicked, this, &OrderImagePreviewPage::saveToGallery);

    const QImage image = readImage(record.imagePath);
    if (!image.isNull()) {
        m_view = new OrderImageView(image, this);
        column->addWidget(m_view, 1);
    } else {
        auto* body = new QWidget(this);
        auto* centre = new QVBoxLayout(body);
        centre->addStretch(1);
        m_missingIcon = new QLabel(body);
        m_missingIcon->setAlignment(Qt::AlignCenter);
        m_missing = new QLabel(QStringLiteral("图片文件不存在"), body);
        m_missing->setAlignment(Qt::AlignCenter);
        centre->addWidget(m_missingIcon);
        centre->addWidget(m_missing);
        centre->addStretch(1);
        column->addWidget(body, 1);
    }

    m_toast = new Toast(this);
    applyScale(uiScale(width()));
}

void OrderImagePreviewPage::saveToGallery()
{
    const UserMessage message =
        OrderHistoryModel::saveImage(QString::fromStdString(m_record.imagePath), m_saveDialog, m_clock);
    if (message.text.empty())
        return;
    m_toast->showMessage(message);
}

void OrderImagePreviewPage::applyScale(double s)
{
    if (s == m_scale)
        return;
    m_scale = s;
    m_bar->setFixedHeight(px(48 * s));
    m_bar->layout()->setContentsMargins(px(6 * s), 0, px(8 * s), 0);
    const int icon = px(sizes::kIcon * s);
    m_back->setIcon(MaterialIcons::icon(kBackGlyph, palette::kWhite, icon));
    m_save->setIcon(MaterialIcons::icon(kSaveGlyph, palette::kWhite, icon));
    if (m_back->icon().isNull())
        m_back->setText(QStringLiteral("返回"));
    if (m_save->icon().isNull())
        m_save->setText(QStringLiteral("保存到相册"));
    const QString buttonStyle =
        QStringLiteral("QToolButton { border: none; border-radius: %1px; color: %2; }"
                       "QToolButton:hover { background: %3; }"
                       "QToolButton:pressed { background: %4; }")
            .arg(px(20 * s))
            .arg(css(palette::kWhite), css(palette::kOnBlackHover), css(palette::kOnBlackPressed));
    for (QToolButton* button : {m_back, m_save}) {
        button->setIconSize(QSize(icon, icon));
        button->setFixedSize(px(40 * s), px(40 * s));
        button->setStyleSheet(buttonStyle);
    }
    m_title->setStyleSheet(boldTextStyle(textPx(sizes::kTitleText, s), palette::kWhite));
    if (m_missing) {
        const int broken = px(64 * s);
        m_missingIcon->setPixmap(
            MaterialIcons::icon(kBrokenImageGlyph, palette::kOnBlackDim, broken).pixmap(broken, broken));
        m_missing->setStyleSheet(textStyle(textPx(sizes::kControlText, s), palette::kOnBlackDim));
    }
    m_toast->setPlacement(s, 0);
}

void OrderImagePreviewPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), palette::kBlack);
}

void OrderImagePreviewPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyScale(uiScale(width()));
}

void OrderImagePreviewPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit backRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace welmora

#include "order_card.h"

#include "widgets/elided_label.h"
#include "widgets/material_icons.h"
#include "widgets/ui_style.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace welmora {

namespace {

constexpr char16_t kEyeGlyph = 0xe8f4;         // visibility
constexpr char16_t kBinGlyph = 0xe872;         // delete
constexpr char16_t kBrokenImageGlyph = 0xe3ad; // broken_image

QToolButton* iconButton(QWidget* parent, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

void styleIconButton(QToolButton* button, char16_t glyph, const QColor& colour, double s)
{
    const int icon = px(sizes::kIcon * s);
    button->setIcon(MaterialIcons::icon(glyph, colour, icon));
    if (button->icon().isNull())
        button->setText(button->toolTip());
    button->setIconSize(QSize(icon, icon));
    button->setFixedSize(px(36 * s), px(36 * s));
    button->setStyleSheet(
        hoverToolButtonStyle(px(18 * s), palette::kCardButtonHover, palette::kCardButtonPressed));
}

} // namespace

OrderCard::OrderCard(const OrderRecord& record, const QString& title, const QString& supplier,
                     const QString& info, double scale, QWidget* parent)
    : QWidget(parent), m_record(record)
{
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    row->addWidget(m_image, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    m_title = new ElidedLabel(title, this);
    m_supplier = new ElidedLabel(supplier, this);
    m_info = new ElidedLabel(info, this);
    for (QLabel* label : {m_title, m_supplier, m_info})
        texts->addWidget(label);
    row->addLayout(texts, 1);

    m_previewButton = iconButton(this, QStringLiteral("预览"));
    m_deleteButton = iconButton(this, QStringLiteral("删除"));
    row->addWidget(m_previewButton, 0, Qt::AlignVCenter);
    row->addWidget(m_deleteButton, 0, Qt::AlignVCenter);
    connect(m_previewButton, &QToolButton::clicked, this, &OrderCard::previewRequested);
    connect(m_deleteButton, &QToolButton::clicked, this, &OrderCard::deleteRequested);
    setScale(scale);

    const QString path = QString::fromStdString(record.imagePath);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        showThumbnail(QImage());
        return;
    }
    // Order sheets are large PNGs: decoding them on the UI thread would stall a long list. The
    // thumbnail is decoded once, large enough for the largest scale on a high-density screen.
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        showThumbnail(watcher->result());
        watcher->deleteLater();
    });
    // Cards of a closed page skip their decode if it has not started yet.
    watcher->setFuture(QtConcurrent::run([path, wanted = m_wanted] {
        return wanted->load() ? loadThumbnail(path, kThumbnailPixels) : QImage();
    }));
}

OrderCard::~OrderCard()
{
    m_wanted->store(false);
}

void OrderCard::setScale(double s)
{
    if (s == m_scale)
        return;
    m_scale = s;
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->setContentsMargins(px(12 * s), px(12 * s), px(6 * s), px(12 * s));
    row->setSpacing(px(12 * s));
    m_image->setFixedSize(px(64 * s), px(64 * s));
    // The light square stands in while the thumbnail is decoded.
    m_image->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                               .arg(css(palette::kCardThumbnail))
                               .arg(px(8 * s)));
    static_cast<QVBoxLayout*>(row->itemAt(1)->layout())->setSpacing(px(3 * s));
    m_title->setStyleSheet(boldTextStyle(textPx(sizes::kBodyText, s), palette::kOnSurface));
    m_supplier->setStyleSheet(textStyle(textPx(sizes::kSecondaryText, s), palette::kOnSurface));
    m_info->setStyleSheet(textStyle(textPx(sizes::kSmallText, s), palette::kCardSecondaryText));
    styleIconButton(m_previewButton, kEyeGlyph, palette::kCardIcon, s);
    styleIconButton(m_deleteButton, kBinGlyph, palette::kAlertRed, s);
    if (m_thumbnail != Thumbnail::Loading)
        showThumbnail(m_source);
    update();
}

QImage OrderCard::loadThumbnail(const QString& path, int side)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && full.width() > 0 && full.height() > 0) {
        const double factor = std::max(double(side) / full.width(), double(side) / full.height());
        if (factor < 1)
            reader.setScaledSize(
                QSize(std::max(side, px(full.width() * factor)), std::max(side, px(full.height() * factor))));
    }
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // The middle square first, then scaled: scaling the whole picture to cover the square first would make
    // a very long strip (a few pixels high, millions wide) gigabytes large.
    const int square = std::min(image.width(), image.height());
    const QImage middle =
        image.copy((image.width() - square) / 2, (image.height() - square) / 2, square, square);
    return middle.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void OrderCard::showThumbnail(const QImage& image)
{
    m_source = image;
    const int side = m_image->width();
    const int radius = px(8 * m_scale);
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    p.setClipPath(clip);
    if (image.isNull()) {
        p.fillRect(QRect(0, 0, side, side), palette::kCardThumbnail);
        const int icon = px(side * 0.45);
        const QIcon broken = MaterialIcons::icon(kBrokenImageGlyph, palette::kCardSecondaryText, icon);
        if (!broken.isNull())
            broken.paint(&p, QRect((side - icon) / 2, (side - icon) / 2, icon, icon));
        m_thumbnail = Thumbnail::Broken;
    } else {
        p.drawImage(QRect(0, 0, side, side), image);
        m_thumbnail = Thumbnail::Image;
    }
    p.end();
    m_image->setPixmap(pixmap);
    emit thumbnailReady();
}

void OrderCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = 12 * m_scale;
    p.setPen(palette::kCardOutline);
    p.setBrush(palette::kWhite);
    p.drawRoundedRect(box, radius, radius);
}

void OrderCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit previewRequested();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace welmora

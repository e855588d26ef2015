#include "image_box.h"

#include "widgets/ui_style.h"

#include <QImageReader>
#include <QPainter>

namespace welmora {

ImageBox::ImageBox(const QString& placeholder, QWidget* parent) : QWidget(parent), m_placeholder(placeholder)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ImageBox::setPath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_image = QImage();
    if (!path.isEmpty()) {
        // Photos of printed boxes come straight from phones: honour their orientation tag.
        QImageReader reader(path);
        reader.setAutoTransform(true);
        m_image = reader.read();
    }
    update();
}

void ImageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(palette::kImageBoxBorder);
    painter.setBrush(palette::kToolSurface);
    painter.drawRoundedRect(frame, 6, 6);

    if (m_image.isNull()) {
        painter.setPen(palette::kHintText);
        const QString text = m_path.isEmpty() ? m_placeholder : QStringLiteral("无法显示图片");
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }
    const QRectF inner = QRectF(rect()).adjusted(4, 4, -4, -4);
    QSizeF size = m_image.size();
    size.scale(inner.size(), Qt::KeepAspectRatio);
    const QRectF target(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2,
                        size.width(), size.height());
    painter.drawImage(target, m_image);
}

} // namespace welmora

#include "upload_section.h"

#include "core/base/text_utils.h"
#include "material_icons.h"
#include "ui_style.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace welmora {

namespace {

constexpr char16_t kCloseGlyph = 0xe5cd;
constexpr char16_t kFileGlyph = 0xe24d;   // insert_drive_file
constexpr char16_t kBrokenGlyph = 0xe3ad; // broken_image

// The image cropped to fill a rounded square, a broken-image square when it cannot be decoded, or a
// file square.
QPixmap thumbnail(const UploadedFile& file, int side)
{
    QPixmap result(side, side);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), side / 8.0, side / 8.0);
    painter.setClipPath(clip);
    const QString path = QString::fromStdString(file.path);
    const bool image = file.type == "image" && QFileInfo(path).isFile();
    if (image) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage decoded = reader.read();
        if (!decoded.isNull()) {
            const QImage filled =
                decoded.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            painter.drawImage(QPoint(0, 0), filled,
                              QRect((filled.width() - side) / 2, (filled.height() - side) / 2, side, side));
            return result;
        }
    }
    painter.fillRect(QRect(0, 0, side, side), palette::kThumbnailPlaceholder);
    const QIcon icon =
        MaterialIcons::icon(image ? kBrokenGlyph : kFileGlyph, palette::kThumbnailGlyph, side / 2);
    if (!icon.isNull())
        icon.paint(&painter, QRect(side / 4, side / 4, side / 2, side / 2));
    return result;
}

} // namespace

UploadSection::UploadSection(bool showButton, QWidget* parent)
    : QWidget(parent), m_showButton(showButton), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (m_showButton) {
        m_button = new QPushButton(QStringLiteral("上传图片或文件"), this);
        m_button->setCursor(Qt::PointingHandCursor);
        connect(m_button, &QPushButton::clicked, this, &UploadSection::uploadRequested);
        m_layout->addWidget(m_button, 0, Qt::AlignLeft);
    }
    setVisible(m_showButton);
}

QPushButton* UploadSection::removeButton(int row) const
{
    return m_removeButtons.value(row, nullptr);
}

void UploadSection::setFiles(const std::vector<UploadedFile>& all, double s)
{
    std::vector<UploadedFile> files;
    for (const UploadedFile& file : all)
        if (!trim(file.path).empty())
            files.push_back(file);
    if (files == m_files && s == m_scale && (m_box || files.empty()))
        return;
    m_files = files;
    m_scale = s;
    delete m_box;
    m_box = nullptr;
    m_rows.clear();
    m_removeButtons.clear();
    m_layout->setSpacing(px(8 * s));

    if (m_button) {
        m_button->setText(files.empty() ? QStringLiteral("上传图片或文件") : QStringLiteral("继续上传"));
        m_button->setStyleSheet(QString("QPushButton { background: %5; color: %6; border: none; "
                                        "border-radius: %1px; padding: %2px %3px; font-size: %4px; }")
                                    .arg(px(5 * s))
                                    .arg(px(5 * s))
                                    .arg(px(12 * s))
                                    .arg(textPx(sizes::kSmallText, s))
                                    .arg(css(palette::kSheetAction), css(palette::kWhite)));
    }
    if (!files.empty()) {
        m_box = new QWidget(this);
        m_box->setObjectName("uploadBox");
        m_box->setAttribute(Qt::WA_StyledBackground, true);
        m_box->setStyleSheet(panelStyle(QStringLiteral("uploadBox"), palette::kUploadBox, px(8 * s)));
        auto* boxLayout = new QVBoxLayout(m_box);
        boxLayout->setContentsMargins(px(8 * s), px(8 * s), px(8 * s), px(8 * s));
        boxLayout->setSpacing(px(6 * s));
        for (const UploadedFile& file : files) {
            QWidget* row = buildRow(file, s);
            boxLayout->addWidget(row);
            m_rows.append(row);
        }
        m_layout->addWidget(m_box);
    }
    setVisible(m_showButton || !files.empty());
}

QWidget* UploadSection::buildRow(const UploadedFile& file, double s)
{
    auto* row = new QWidget(m_box);
    row->setCursor(Qt::PointingHandCursor);
    row->setProperty("attachmentPath", QString::fromStdString(file.path));
    row->installEventFilter(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(8 * s));

    const int side = px(46 * s);
    auto* thumb = new QLabel(row);
    thumb->setFixedSize(side, side);
    thumb->setPixmap(thumbnail(file, side));
    layout->addWidget(thumb);

    auto* name = new QLabel(row);
    name->setWordWrap(true);
    QFont font = name->font();
    font.setPixelSize(textPx(sizes::kSmallText, s));
    name->setFont(font);
    name->setStyleSheet(colourStyle(palette::kTableText));
    // At most two lines: the name is cut with an ellipsis to what two lines of the narrowest row hold.
    const QFontMetrics metrics(font);
    const int lineWidth = px(180 * s);
    name->setText(metrics.elidedText(QString::fromStdString(file.name), Qt::ElideRight, lineWidth * 2));
    name->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
    name->setToolTip(QString::fromStdString(file.name));
    layout->addWidget(name, 1);

    if (m_showButton) {
        auto* close = new QPushButton(row);
        close->setFlat(true);
        close->setToolTip(QStringLiteral("移除"));
        const QIcon icon = MaterialIcons::icon(kCloseGlyph, palette::kRemoveGlyph, px(18 * s));
        if (icon.isNull())
            close->setText(QStringLiteral("✕"));
        else
            close->setIcon(icon);
        close->setFixedSize(px(26 * s), px(26 * s));
        close->setStyleSheet(bareButtonStyle());
        const QString path = QString::fromStdString(file.path);
        connect(close, &QPushButton::clicked, this, [this, path] { emit removeRequested(path); });
        layout->addWidget(close);
        m_removeButtons.append(close);
    }
    return row;
}

bool UploadSection::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* row = qobject_cast<QWidget*>(watched);
        if (row && m_rows.contains(row)) {
            emit openRequested(row->property("attachmentPath").toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace welmora

#include "preview_popup.h"

#include "formula_preview_column.h"
#include "platform/standard_folders.h"
#include "upload_section.h"
#include "widgets/box_preview.h"
#include "widgets/material_icons.h"
#include "widgets/preview_detail_table_widget.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

constexpr char16_t kCloseGlyph = 0xe5cd;

int px(double value)
{
    return std::max(1, static_cast<int>(std::lround(value)));
}

QString nativeSaveDialog(QWidget* parent, const QString& suggestedName)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("导出"),
                                        QDir(StandardFolders::documentsDir()).filePath(suggestedName),
                                        QStringLiteral("PNG (*.png)"));
}

// Writes the bytes completely or reports why not.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    file.close();
    return {};
}

} // namespace

PreviewDetailInputs previewDetailInputs(const FormulaWorkspace& ws, const LiveResult& live)
{
    PreviewDetailInputs in;
    in.unit = ws.displayUnit();
    in.input = live.input;
    in.metrics = live.metrics;
    in.userName = ws.userName();
    in.quantity = ws.input(FormulaInput::quantity);
    in.material = ws.input(FormulaInput::material);
    in.note = ws.input(FormulaInput::note);
    in.styleWord = ws.styleWord();
    in.continuousCrease = ws.continuousCrease();
    in.doubleOneMainOneSideArea = ws.doubleOneMainOneSideArea();
    const QDate today = QDate::currentDate();
    in.today = LocalDateTime{today.year(), today.month(), today.day()};
    return in;
}

PreviewPopupData previewPopupData(const FormulaWorkspace& ws, double s)
{
    const LiveResult live = ws.liveResult();
    PreviewPopupData data;
    data.isCarton = ws.currentTab() == 1;
    data.preview = FormulaPreviewColumn::previewInputs(ws, live, s);
    data.preview.compact = true;
    data.preview.showToolbar = false;
    data.table = buildPreviewDetailTable(previewDetailInputs(ws, live));
    data.files = ws.uploadedFiles();
    data.s = s;
    return data;
}

PreviewPopup::PreviewPopup(QWidget* window, PreviewPopupData data)
    : QWidget(window), m_data(std::move(data)), m_saveDialog(nativeSaveDialog),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    const double s = m_data.s;
    setAttribute(Qt::WA_StyledBackground, true);
    setObjectName("previewPopupBarrier");
    setStyleSheet("#previewPopupBarrier { background: rgba(0, 0, 0, 110); }");

    m_dialog = new QFrame(this);
    m_dialog->setObjectName("previewPopupDialog");
    m_dialog->setStyleSheet(
        QString("#previewPopupDialog { background: white; border-radius: %1px; }").arg(px(10 * s)));
    auto* column = new QVBoxLayout(m_dialog);
    column->setContentsMargins(px(12 * s), px(10 * s), px(12 * s), px(12 * s));
    column->setSpacing(px(8 * s));

    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("预览"), m_dialog);
    title->setStyleSheet(QString("font-size: %1px; font-weight: bold; color: #222222;").arg(px(16 * s)));
    m_closeButton = new QPushButton(m_dialog);
    m_closeButton->setFlat(true);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    const QIcon closeIcon = MaterialIcons::icon(kCloseGlyph, QColor("#555555"), px(20 * s));
    if (closeIcon.isNull())
        m_closeButton->setText(QStringLiteral("✕"));
    else
        m_closeButton->setIcon(closeIcon);
    m_closeButton->setIconSize(QSize(px(20 * s), px(20 * s)));
    m_closeButton->setFixedSize(px(28 * s), px(28 * s));
    m_closeButton->setStyleSheet("QPushButton { border: none; background: transparent; }");
    connect(m_closeButton, &QPushButton::clicked, this, &PreviewPopup::closePopup);
    heading->addWidget(title, 1);
    heading->addWidget(m_closeButton);
    column->addLayout(heading);

    m_scroll = new QScrollArea(m_dialog);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = buildContent(true, nullptr);
    m_scroll->setWidget(m_content);
    column->addWidget(m_scroll, 1);

    m_errorLabel = new QLabel(m_dialog);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QString("color: #B54646; font-size: %1px;").arg(px(12 * s)));
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);

    m_exportButton = new QPushButton(QStringLiteral("导出"), m_dialog);
    m_exportButton->setMinimumHeight(px(40 * s));
    m_exportButton->setStyleSheet(
        QString("QPushButton { background: #1677ff; color: white; border: none; border-radius: %1px; "
                "font-size: %2px; } QPushButton:disabled { background: #8fb8f5; }")
            .arg(px(6 * s))
            .arg(px(15 * s)));
    connect(m_exportButton, &QPushButton::clicked, this, [this] { shareOrExport(true); });
    column->addWidget(m_exportButton);

    window->installEventFilter(this);
    setGeometry(window->rect());
    placeDialog();
}

QWidget* PreviewPopup::buildContent(bool showBorder, QWidget* parent) const
{
    const double s = m_data.s;
    auto* content = new QFrame(parent);
    content->setObjectName("previewPopupContent");
    content->setStyleSheet(showBorder
                               ? "#previewPopupContent { background: white; border: 1px solid #e5e5e5; }"
                               : "#previewPopupContent { background: white; border: none; }");
    auto* layout = new QVBoxLayout(content);
    const int inset = showBorder ? px(8 * s) : 0;
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(px(10 * s));

    BoxPreview* panel = m_data.isCarton
                            ? static_cast<BoxPreview*>(new CartonBoxPreview(m_data.preview, content))
                            : static_cast<BoxPreview*>(new PaperBoxPreview(m_data.preview, content));
    layout->addWidget(panel);

    auto* table = new PreviewDetailTableWidget(content);
    table->setTable(m_data.table, s);
    layout->addWidget(table);

    // The same attachment rows as on the page, without the upload button and the close icons: the popup
    // is for looking and exporting, not for managing them.
    auto* uploads = new UploadSection(false, content);
    uploads->setFiles(m_data.files, s);
    layout->addWidget(uploads);
    layout->addStretch(0);
    return content;
}

void PreviewPopup::placeDialog()
{
    const double s = m_data.s;
    const int width = std::min(px(560 * s), std::max(1, this->width() - px(24 * s)));
    const int maxHeight = std::max(1, static_cast<int>(this->height() * 0.88));
    m_dialog->setFixedWidth(width);
    m_dialog->layout()->activate();
    // The scroll area's own hint is a guess; the dialog wants exactly the content's height for its width.
    const int contentWidth =
        std::max(1, width - px(24 * s) - m_scroll->verticalScrollBar()->sizeHint().width());
    const int contentHeight = m_content->hasHeightForWidth() ? m_content->heightForWidth(contentWidth)
                                                             : m_content->sizeHint().height();
    const int wanted =
        m_dialog->layout()->sizeHint().height() - m_scroll->sizeHint().height() + contentHeight + px(8 * s);
    const int height = std::min(maxHeight, wanted);
    m_dialog->setFixedHeight(height);
    m_dialog->move((this->width() - width) / 2, (this->height() - height) / 2);
}

bool PreviewPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placeDialog();
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewPopup::mousePressEvent(QMouseEvent* event)
{
    if (!m_dialog->geometry().contains(event->position().toPoint()))
        closePopup();
    event->accept();
}

void PreviewPopup::closePopup()
{
    if (m_closing)
        return;
    m_closing = true;
    hide();
    emit closed();
    deleteLater();
}

void PreviewPopup::setBusy(bool busy)
{
    m_busy = busy;
    m_exportButton->setEnabled(!busy);
    m_exportButton->setText(busy ? QStringLiteral("处理中...") : QStringLiteral("导出"));
}

double PreviewPopup::clampedPixelRatio(double ratio)
{
    if (!std::isfinite(ratio))
        return 1.0;
    return std::clamp(ratio, 1.0, 2.0);
}

QImage PreviewPopup::renderContentImage(double pixelRatio) const
{
    const double s = m_data.s;
    const double ratio = clampedPixelRatio(pixelRatio);
    // A separate copy laid out off screen, so the export never depends on the scroll position or on
    // what is visible in the dialog.
    QWidget holder;
    holder.setAttribute(Qt::WA_DontShowOnScreen, true);
    holder.setObjectName("previewExportHolder");
    holder.setAttribute(Qt::WA_StyledBackground, true);
    holder.setStyleSheet("#previewExportHolder { background: white; }");
    auto* layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(px(12 * s), 0, px(12 * s), px(10 * s));
    QWidget* content = buildContent(false, &holder);
    layout->addWidget(content);
    const int width = px(560 * s);
    holder.setFixedWidth(width);
    holder.show();
    layout->activate();
    const int height = std::max(1, layout->totalHeightForWidth(width) > 0 ? layout->totalHeightForWidth(width)
                                                                          : holder.sizeHint().height());
    holder.resize(width, height);
    layout->activate();

    QImage image(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    holder.render(&image);
    holder.hide();
    return image;
}

QString PreviewPopup::shareOrExport(bool exportMode)
{
    if (m_busy)
        return {};
    setBusy(true);
    m_errorLabel->hide();
    QPointer<PreviewPopup> self(this);
    QString written;
    QString error;

    const QScreen* screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    const QImage image = renderContentImage(screen ? screen->devicePixelRatio() : 1.0);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "PNG") || bytes.isEmpty())
            error = QStringLiteral("截图失败");
    }
    const QString name = QStringLiteral("preview_%1.png").arg(m_clock());

    if (error.isEmpty()) {
        QString path;
        if (exportMode) {
            path = m_saveDialog ? m_saveDialog(this, name) : QString();
            if (!self)
                return {};
        }
        if (path.isEmpty()) {
            const QString folder = exportMode ? QDir(StandardFolders::documentsDir()).filePath("exports")
                                              : QDir(StandardFolders::tempDir()).filePath("share");
            if (!QDir().mkpath(folder))
                error = QStringLiteral("无法创建文件夹 %1").arg(folder);
            path = QDir(folder).filePath(name);
        }
        if (error.isEmpty())
            error = writeFile(path, bytes);
        if (error.isEmpty())
            written = path;
    }

    if (!error.isEmpty()) {
        m_errorLabel->setText(QStringLiteral("操作失败：") + error);
        m_errorLabel->show();
        placeDialog();
        emit toastRequested(QStringLiteral("操作失败：") + error, 2, QColor());
    } else if (exportMode) {
        emit toastRequested(QStringLiteral("导出成功：") + written, 4, QColor());
    } else {
        emit toastRequested(QStringLiteral("已保存到 ") + written, 2, QColor());
    }
    setBusy(false);
    if (exportMode && !written.isEmpty())
        closePopup();
    return written;
}

PreviewPopup* openPreviewPopup(QWidget* anchor, PreviewPopupData data)
{
    QWidget* window = anchor->window();
    auto* popup = new PreviewPopup(window, std::move(data));
    popup->show();
    popup->raise();
    popup->setFocus();
    return popup;
}

} // namespace welmora

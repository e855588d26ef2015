#include "preview_sheet.h"

#include "core/base/user_message.h"
#include "drawing/image_renderer.h"
#include "material_icons.h"
#include "platform/file_write.h"
#include "platform/standard_folders.h"
#include "toast.h"
#include "ui_style.h"
#include "upload_section.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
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
std::optional<QString> nativeSaveDialog(QWidget* parent, const QString& suggestedName)
{
    // Platforms that draw nowhere a user could see (tests, headless runs) cannot ask.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return std::nullopt;
    return QFileDialog::getSaveFileName(parent, QStringLiteral("导出"),
                                        QDir(StandardFolders::documentsDir()).filePath(suggestedName),
                                        QStringLiteral("PNG (*.png)"));
}

} // namespace

PreviewSheet::PreviewSheet(QWidget* window, PreviewSheetOptions options, ContentBuilder builder)
    : QWidget(window), m_options(std::move(options)), m_builder(std::move(builder)),
      m_saveDialog(nativeSaveDialog), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_handOff(shareFileWithDesktop),
      m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    const double s = m_options.s;
    setAttribute(Qt::WA_StyledBackground, true);
    setObjectName("previewPopupBarrier");
    setStyleSheet(QStringLiteral("#previewPopupBarrier { background: %1; }").arg(css(palette::kBarrier)));

    m_dialog = new QFrame(this);
    m_dialog->setObjectName("previewPopupDialog");
    const int radius = px(10 * s);
    m_dialog->setStyleSheet(
        m_options.bottomSheet ? QString("#previewPopupDialog { background: %2; border-top-left-radius: %1px; "
                                        "border-top-right-radius: %1px; }")
                                    .arg(radius)
                                    .arg(css(palette::kWhite))
                              : panelStyle(QStringLiteral("previewPopupDialog"), palette::kWhite, radius));
    auto* column = new QVBoxLayout(m_dialog);
    column->setContentsMargins(px(12 * s), px(10 * s), px(12 * s), px(12 * s));
    column->setSpacing(px(8 * s));

    auto* heading = new QHBoxLayout;
    m_title = new QLabel(m_options.title, m_dialog);
    m_title->setStyleSheet(boldTextStyle(textPx(sizes::kTitleText, s), palette::kSheetTitle));
    m_closeButton = new QPushButton(m_dialog);
    m_closeButton->setFlat(true);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    const QIcon closeIcon = MaterialIcons::icon(kCloseGlyph, palette::kSheetClose, px(sizes::kIcon * s));
    if (closeIcon.isNull())
        m_closeButton->setText(QStringLiteral("✕"));
    else
        m_closeButton->setIcon(closeIcon);
    m_closeButton->setIconSize(QSize(px(sizes::kIcon * s), px(sizes::kIcon * s)));
    m_closeButton->setFixedSize(px(28 * s), px(28 * s));
    m_closeButton->setStyleSheet(bareButtonStyle());
    connect(m_closeButton, &QPushButton::clicked, this, &PreviewSheet::closePopup);
    heading->addWidget(m_title, 1);
    heading->addWidget(m_closeButton);
    column->addLayout(heading);

    m_scroll = new QScrollArea(m_dialog);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = m_builder(true, nullptr);
    m_scroll->setWidget(m_content);
    column->addWidget(m_scroll, 1);
    for (UploadSection* uploads : m_content->findChildren<UploadSection*>())
        connect(uploads, &UploadSection::openRequested, this, &PreviewSheet::openAttachment);

    m_errorLabel = new QLabel(m_dialog);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(textStyle(textPx(sizes::kSmallText, s), palette::kAlertRed));
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);

    m_buttonBar = new QWidget(m_dialog);
    auto* buttons = new QHBoxLayout(m_buttonBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(px(10 * s));
    if (m_options.shareButton) {
        m_shareButton = makeButton(QStringLiteral("分享"), false);
        connect(m_shareButton, &QPushButton::clicked, this, [this] { shareOrExport(false); });
        buttons->addWidget(m_shareButton, 1);
    }
    m_exportButton = makeButton(QStringLiteral("导出"), true);
    connect(m_exportButton, &QPushButton::clicked, this, [this] { shareOrExport(true); });
    buttons->addWidget(m_exportButton, 1);
    column->addWidget(m_buttonBar);

    m_toast = new Toast(m_dialog);

    window->installEventFilter(this);
    setGeometry(window->rect());
    placeDialog();
}

QPushButton* PreviewSheet::addActionButton(const QString& text)
{
    QPushButton* button = makeButton(text, false);
    static_cast<QHBoxLayout*>(m_buttonBar->layout())->insertWidget(0, button, 1);
    return button;
}

QPushButton* PreviewSheet::makeButton(const QString& text, bool primary)
{
    const double s = m_options.s;
    auto* button = new QPushButton(text, m_buttonBar);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(px(40 * s));
    button->setStyleSheet(
        primary
            ? QString("QPushButton { background: %3; color: %4; border: none; border-radius: %1px; "
                      "font-size: %2px; } QPushButton:disabled { background: %5; }")
                  .arg(px(6 * s))
                  .arg(textPx(sizes::kBodyText, s))
                  .arg(css(palette::kSheetAction), css(palette::kWhite), css(palette::kSheetActionDisabled))
            : QString("QPushButton { background: %3; color: %4; border: 1px solid %4; "
                      "border-radius: %1px; font-size: %2px; } "
                      "QPushButton:disabled { color: %5; border-color: %5; }")
                  .arg(px(6 * s))
                  .arg(textPx(sizes::kBodyText, s))
                  .arg(css(palette::kWhite), css(palette::kSheetAction), css(palette::kSheetActionDisabled)));
    return button;
}

void PreviewSheet::placeDialog()
{
    const double s = m_options.s;
    if (m_options.bottomSheet) {
        // Full width on a narrow window; on a wide one a centred sheet no wider than it reads well.
        const int width = std::min(this->width(), px(640 * s));
        const int height = std::max(1, static_cast<int>(this->height() * 0.9));
        m_dialog->setFixedSize(std::max(1, width), height);
        m_dialog->move((this->width() - width) / 2, this->height() - height);
    } else {
        const int width = std::min(px(560 * s), std::max(1, this->width() - px(24 * s)));
        const int maxHeight = std::max(1, static_cast<int>(this->height() * 0.88));
        m_dialog->setFixedWidth(width);
        m_dialog->layout()->activate();
        // The scroll area's own hint is a guess; the dialog wants exactly the content's height for its
        // width.
        const int contentWidth =
            std::max(1, width - px(24 * s) - m_scroll->verticalScrollBar()->sizeHint().width());
        const int contentHeight = m_content->hasHeightForWidth() ? m_content->heightForWidth(contentWidth)
                                                                 : m_content->sizeHint().height();
        const int wanted = m_dialog->layout()->sizeHint().height() - m_scroll->sizeHint().height() +
                           contentHeight + px(8 * s);
        const int height = std::min(maxHeight, wanted);
        m_dialog->setFixedHeight(height);
        m_dialog->move((this->width() - width) / 2, (this->height() - height) / 2);
    }
    m_toast->setPlacement(s, m_buttonBar->sizeHint().height() + px(20 * s));
}

bool PreviewSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placeDialog();
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewSheet::mousePressEvent(QMouseEvent* event)
{
    if (!m_dialog->geometry().contains(event->position().toPoint()))
        closePopup();
    event->accept();
}

void PreviewSheet::closePopup()
{
    if (m_closing)
        return;
    m_closing = true;
    hide();
    emit closed();
    deleteLater();
}

void PreviewSheet::setBusy(bool busy)
{
    m_busy = busy;
    m_exportButton->setEnabled(!busy);
    m_exportButton->setText(busy ? QStringLiteral("处理中...") : QStringLiteral("导出"));
    if (m_shareButton) {
        m_shareButton->setEnabled(!busy);
        m_shareButton->setText(busy ? QStringLiteral("处理中...") : QStringLiteral("分享"));
    }
}

void PreviewSheet::showMessage(const UserMessage& message)
{
    m_toast->showMessage(message);
}

QImage PreviewSheet::renderContentImage(double pixelRatio) const
{
    const double s = m_options.s;
    const double ratio = clampPreviewPixelRatio(pixelRatio);
    // A separate copy laid out off screen, so the export never depends on the scroll position or on
    // what is visible in the sheet.
    QWidget holder;
    holder.setAttribute(Qt::WA_DontShowOnScreen, true);
    holder.setObjectName("previewExportHolder");
    holder.setAttribute(Qt::WA_StyledBackground, true);
    holder.setStyleSheet(
        QStringLiteral("#previewExportHolder { background: %1; }").arg(css(palette::kWhite)));
    auto* layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(px(12 * s), 0, px(12 * s), px(10 * s));
    QWidget* content = m_builder(false, &holder);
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
    image.fill(palette::kWhite);
    holder.render(&image);
    holder.hide();
    return image;
}

QString PreviewSheet::shareOrExport(bool exportMode)
{
    if (m_busy)
        return {};
    setBusy(true);
    m_errorLabel->hide();

    const QScreen* screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    const double ratio = clampPreviewPixelRatio(screen ? screen->devicePixelRatio() : 1.0);
    QByteArray png;
    try {
        png = ImageRenderer::encodePng(m_renderer ? m_renderer(ratio) : renderContentImage(ratio));
    } catch (...) {
        png.clear();
    }
    if (!png.isEmpty())
        return finish(exportMode, png, QString());

    // The off-screen copy could not be drawn: take the content as it stands on screen instead.
    PreviewCaptureOptions capture;
    capture.pixelRatio = ratio;
    capture.whiteCanvas = m_options.captureOnWhite;
    capture.failureText = m_options.captureFailure;
    capture.grab = m_grab;
    capturePreviewPng(m_content, capture, this,
                      [this, exportMode](const QByteArray& bytes, const QString& error) {
                          finish(exportMode, bytes, error);
                      });
    return {};
}

QString PreviewSheet::finish(bool exportMode, const QByteArray& png, const QString& captureError)
{
    QPointer<PreviewSheet> self(this);
    QString written;
    QString error = captureError;
    if (error.isEmpty() && png.isEmpty())
        error = m_options.captureFailure;
    const QString name = QStringLiteral("preview_%1.png").arg(m_clock());

    if (error.isEmpty()) {
        std::optional<QString> path;
        if (exportMode) {
            path = m_saveDialog ? m_saveDialog(this, name) : std::nullopt;
            // The save dialog runs its own event loop; the sheet may be gone when it returns.
            if (!self)
                return {};
            if (path && path->isEmpty()) {
                // Cancelled: nothing is written and nothing is said; the sheet stays for another try.
                setBusy(false);
                emit finished(exportMode, QString(), QString());
                return {};
            }
        }
        if (!path) {
            const QString folder = exportMode ? QDir(StandardFolders::documentsDir()).filePath("exports")
                                              : QDir(StandardFolders::tempDir()).filePath("share");
            if (!QDir().mkpath(folder))
                error = QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder));
            path = QDir(folder).filePath(name);
        }
        if (error.isEmpty())
            error = writeWholeFile(*path, png).value_or(QString());
        if (error.isEmpty() && !exportMode)
            error = m_handOff ? m_handOff(*path, this) : QString();
        if (!self)
            return {};
        if (error.isEmpty())
            written = *path;
    }

    if (!error.isEmpty()) {
        m_errorLabel->setText(QString::fromUtf8(kOperationFailedPrefix) + error);
        m_errorLabel->show();
        placeDialog();
        emit toastRequested({Severity::Info, kOperationFailedPrefix + error.toStdString()});
    } else if (exportMode) {
        emit toastRequested(
            {Severity::Success, "导出成功：" + QDir::toNativeSeparators(written).toStdString()});
    }
    setBusy(false);
    emit finished(exportMode, written, error);
    if (exportMode && !written.isEmpty())
        closePopup();
    return written;
}

void PreviewSheet::openAttachment(const QString& rawPath)
{
    const QString path = rawPath.trimmed();
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        showMessage({Severity::Warning, "文件不存在"});
        return;
    }
    showMessage({Severity::Info, "正在调用其他应用打开文件"});
    if (!m_opener || !m_opener(QUrl::fromLocalFile(path)))
        showMessage({Severity::Warning, "打开失败：未找到可打开该文件的应用"});
}

} // namespace welmora

#pragma once

#include "core/base/user_message.h"
#include "platform/file_share.h"
#include "preview_capture.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace welmora {

class Toast;

struct PreviewSheetOptions
{
    QString title;
    // false: a centred dialog at most 560·s wide and 88 % of the window high, fitted to its content;
    // true: a bottom sheet 90 % of the window high.
    bool bottomSheet = false;
    // "分享" beside "导出".
    bool shareButton = false;
    // What the on-screen capture fallback does; see capturePreviewPng.
    bool captureOnWhite = true;
    QString captureFailure = QStringLiteral("截图失败");
    double s = 1;
};

// A preview over the dimmed window (a click on the dimmed area closes it): a heading with a close
// icon, the content in a scrolling area, and "导出" (and "分享") that turn the content into one PNG.
// The content comes from a builder, called once for the screen (with its border) and again for every
// export (without); the calculator's and the history's previews are this sheet with their own content.
// Messages that outlive the sheet go through toastRequested(); the ones while it is open show on its own
// bar, because the page's bar lies under the dimmed barrier.
class PreviewSheet : public QWidget
{
    Q_OBJECT

public:
    using ContentBuilder = std::function<QWidget*(bool showBorder, QWidget* parent)>;
    // Returns the chosen path, an empty text when the user cancels, or nothing when no dialog can be
    // shown (the export then goes into the documents folder's "exports").
    using SaveDialog = std::function<std::optional<QString>(QWidget* parent, const QString& suggestedName)>;
    using Clock = std::function<qint64()>;
    // The off-screen render of the export; a null image makes the export capture the screen instead.
    using Renderer = std::function<QImage(double pixelRatio)>;
    // Asks the platform to open a file with its default application; false when nothing could.
    using Opener = std::function<bool(const QUrl& url)>;

    PreviewSheet(QWidget* window, PreviewSheetOptions options, ContentBuilder builder);

    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setShareHandOff(FileHandOff handOff) { m_handOff = std::move(handOff); }
    void setRenderer(Renderer renderer) { m_renderer = std::move(renderer); }
    void setCaptureGrab(PreviewGrab grab) { m_grab = std::move(grab); }
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    const PreviewSheetOptions& options() const { return m_options; }
    QFrame* dialog() const { return m_dialog; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* exportButton() const { return m_exportButton; }
    QPushButton* shareButton() const { return m_shareButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    // A button of the sheet's own in front of "分享" and "导出", in their outlined look (the history's
    // "导出刀线图"); the caller connects it.
    QPushButton* addActionButton(const QString& text);
    QWidget* content() const { return m_content; }
    // The last failure, repeated inside the sheet.
    QLabel* errorLabel() const { return m_errorLabel; }
    Toast* toast() const { return m_toast; }
    bool isBusy() const { return m_busy; }

    // The content rebuilt without border, laid out at most 560·s wide and rendered off screen.
    QImage renderContentImage(double pixelRatio) const;
    static double clampedPixelRatio(double ratio) { return clampPreviewPixelRatio(ratio); }

    // Export (true): the path chosen in the save dialog, then the sheet closes; a cancelled dialog writes
    // nothing and leaves the sheet open; only when no dialog can be shown does it go into the documents
    // folder's "exports". Share (false): the temporary folder's "share", handed to the desktop, and the
    // sheet stays. Returns the path written when it finished at once; when the off-screen render fails the
    // screen is captured later and finished() tells the end.
    QString shareOrExport(bool exportMode);
    // A row of an attachment list: opens the file with its default application.
    void openAttachment(const QString& path);
    void closePopup();

signals:
    void toastRequested(const welmora::UserMessage& message);
    // One per started share or export: the path written, or the error text.
    void finished(bool exportMode, const QString& path, const QString& error);
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* makeButton(const QString& text, bool primary);
    void placeDialog();
    void setBusy(bool busy);
    QString finish(bool exportMode, const QByteArray& png, const QString& captureError);
    void showMessage(const UserMessage& message);

    PreviewSheetOptions m_options;
    ContentBuilder m_builder;
    SaveDialog m_saveDialog;
    Clock m_clock;
    FileHandOff m_handOff;
    Renderer m_renderer;
    PreviewGrab m_grab;
    Opener m_opener;
    QFrame* m_dialog = nullptr;
    QLabel* m_title = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_buttonBar = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_shareButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QLabel* m_errorLabel = nullptr;
    Toast* m_toast = nullptr;
    bool m_busy = false;
    bool m_closing = false;
};

} // namespace welmora

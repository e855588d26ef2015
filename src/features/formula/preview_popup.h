#pragma once

#include "core/preview_detail_table.h"
#include "formula_workspace.h"
#include "widgets/box_preview_model.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace welmora {

class PreviewDetailTableWidget;

// Everything the popup's content shows; gathered once when it opens.
struct PreviewPopupData
{
    bool isCarton = false;
    BoxPreviewInputs preview;
    PreviewDetailTable table;
    std::vector<UploadedFile> files;
    double s = 1;
};

// The detail table's inputs for the workspace as it is now, dated today in the local zone.
PreviewDetailInputs previewDetailInputs(const FormulaWorkspace& workspace, const LiveResult& live);
PreviewPopupData previewPopupData(const FormulaWorkspace& workspace, double s);

// The preview popup: a dialog over the dimmed window (a click on the dimmed area closes it) with the
// box panel, the detail table and the attachment names, and "导出", which saves the content as one long
// PNG. Messages go through toastRequested(); the page shows them.
class PreviewPopup : public QWidget
{
    Q_OBJECT

public:
    // Returns the chosen path, or an empty text when the user cancels.
    using SaveDialog = std::function<QString(QWidget* parent, const QString& suggestedName)>;
    using Clock = std::function<qint64()>;

    PreviewPopup(QWidget* window, PreviewPopupData data);

    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    QFrame* dialog() const { return m_dialog; }
    QPushButton* exportButton() const { return m_exportButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QWidget* content() const { return m_content; }
    // The last failure, repeated inside the dialog: the page's toast stands under the dimmed barrier.
    QLabel* errorLabel() const { return m_errorLabel; }
    bool isBusy() const { return m_busy; }

    // The content rebuilt without border, laid out at most 560·s wide and rendered off screen.
    QImage renderContentImage(double pixelRatio) const;
    static double clampedPixelRatio(double ratio);

    // Export (true): save dialog, or the documents folder's "exports" when it is cancelled; share
    // (false): the temporary folder's "share". Returns the path written, or an empty text.
    QString shareOrExport(bool exportMode);

signals:
    void toastRequested(const QString& text, int seconds, const QColor& background);
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildContent(bool showBorder, QWidget* parent) const;
    void placeDialog();
    void setBusy(bool busy);
    void closePopup();

    PreviewPopupData m_data;
    SaveDialog m_saveDialog;
    Clock m_clock;
    QFrame* m_dialog = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QLabel* m_errorLabel = nullptr;
    bool m_busy = false;
    bool m_closing = false;
};

// Opens the popup over the window that holds `anchor`; it deletes itself when closed.
PreviewPopup* openPreviewPopup(QWidget* anchor, PreviewPopupData data);

} // namespace welmora

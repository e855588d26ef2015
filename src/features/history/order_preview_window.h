#pragma once

#include "core/desktop/entry_arguments.h"
#include "core/documents/order_sheet.h"
#include "drawing/sheet_document.h"
#include "storage/order_record_image_store.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QPushButton;
class QScrollArea;

namespace welmora {

class OrderSheetView;
class Toast;

// The order sheet preview child window (route "order_preview"). It shows the sheet built by the
// history page with the order number it was given on opening, stores its picture with an OrderRecord
// once the sheet is first on screen (so that the order history lists it) and ties the number to that
// order, saves copies of the picture where the user chooses and copies the sheet's rows as text for a
// chat. It answers the main window nothing but "closed".
class OrderPreviewWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* kRoute = "order_preview";
    // Test runs drive the window of a real child process: once the order is stored, the steps of this
    // variable run in turn, e.g. "save=/tmp/a.png;close". Nothing else reads it, and only builds with the
    // test hooks (CMake option WELMORA_TEST_HOOKS, on with the tests) read it at all.
    static constexpr const char* kTestActionsVariable = "WELMORA_TEST_ORDER_PREVIEW";
    static constexpr int kCaptureDelayMs = 20;

    // Suggested path → chosen path; an empty text when the user cancelled. May throw.
    using SaveDialog = std::function<QString(const QString& suggestedPath)>;
    using Clock = std::function<std::int64_t()>;
    // Ties the sheet's order number to the stored order: (number, order id, sheet JSON). May throw.
    using NumberLink = std::function<void(const std::string&, const std::string&, const std::string&)>;

    OrderPreviewWindow(QString windowId, OrderSheet sheet, OrderRecordImageStore store,
                       QWidget* parent = nullptr);
    // The sheet from the whole argument text with the next order number of its day; the order goes to
    // the program's database and documents.
    static OrderPreviewWindow* fromEntry(const EntryArguments& entry);

    // On the display under the cursor (or the fallback size), titled, on top; then shown and focused.
    void setupWindow();

    // The sheet as PNG bytes at the screen's pixel ratio, 20 ms from now; nothing (with a message) when
    // it cannot be made. `done` does not run when the window is gone by then.
    void capture(std::function<void(std::optional<QByteArray>)> done);
    // Stores the sheet once per window: the picture and its OrderRecord.
    void saveGeneratedOrder();
    // "保存图片": a copy of the picture where the user chooses.
    void save();
    // "复制订单数据": the sheet as plain text on the clipboard, one line per row.
    void copyOrderText();
    // "导出PDF": the sheet as an A4 PDF where the user chooses; "打印": the same pages through the system's
    // print dialog.
    void exportPdf();
    void print();
    void setPdfDialog(SaveDialog dialog) { m_pdfDialog = std::move(dialog); }
    void setPrintHandler(std::function<bool(const SheetDocument&)> print) { m_print = std::move(print); }

    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    void setNumberLink(NumberLink link) { m_numberLink = std::move(link); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    static SaveDialog fileDialog(QWidget* parent);

    const QString& windowId() const { return m_windowId; }
    const OrderSheet& sheet() const;
    bool saving() const { return m_saving; }
    bool recordStarted() const { return m_recordStarted; }
    bool recordDone() const { return m_recordDone; }
    // The stored order, once saving it succeeded.
    const std::optional<OrderRecord>& storedOrder() const { return m_storedOrder; }
    QPushButton* actionButton() const { return m_button; }
    QPushButton* copyButton() const { return m_copyButton; }
    QPushButton* pdfButton() const { return m_pdfButton; }
    QPushButton* printButton() const { return m_printButton; }
    OrderSheetView* sheetView() const { return m_view; }
    Toast* toast() const { return m_toast; }

signals:
    // The automatic order saving has finished, successfully or not.
    void recordFinished(bool stored);
    // A "保存图片" run has finished (saved, cancelled or failed).
    void saveFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshButton();
    void showMessage(const QString& text);
    void runNextTestStep();

    QString m_windowId;
    OrderRecordImageStore m_store;
    SaveDialog m_saveDialog;
    Clock m_clock;
    NumberLink m_numberLink;
    QScrollArea* m_scroll;
    OrderSheetView* m_view;
    QWidget* m_actionBar;
    QPushButton* m_button;
    QPushButton* m_copyButton;
    QPushButton* m_pdfButton;
    QPushButton* m_printButton;
    SaveDialog m_pdfDialog;
    std::function<bool(const SheetDocument&)> m_print;
    Toast* m_toast;
    bool m_saving = false;
    bool m_closing = false;
    bool m_recordStarted = false;
    bool m_recordDone = false;
    std::optional<OrderRecord> m_storedOrder;
    QStringList m_testSteps;
};

} // namespace welmora

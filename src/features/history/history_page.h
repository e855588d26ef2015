#pragma once

#include "csv_exporter.h"
#include "history_model.h"
#include "platform/file_dialogs.h"
#include "xlsx_exporter.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimer;
class QPushButton;
class QTableView;
class QToolButton;

namespace welmora {

class AppDatabase;
class BatchImportDialog;
class CombinedPlanDialog;
class HistoryColumnHeader;
class HistoryTableModel;
class SettingsStore;
class Toast;

// The records page of the home shell. Data flow: the widgets turn clicks into calls on the HistoryModel;
// its rowsChanged()/selectionChanged() make the page refresh the list, the totals and the boxes; its
// messages float above the footer. Order sheets, the order history and the record preview are asked
// for through signals; the page itself connects the record preview (record_preview_popup.h).
class HistoryPage : public QWidget
{
    Q_OBJECT

public:
    HistoryPage(SettingsStore& settings, AppDatabase& database, std::function<void()> onShowCalculator,
                QWidget* parent = nullptr, HistoryModel::Clock clock = HistoryModel::systemClock(),
                UtcOffset offset = systemUtcOffset());
    ~HistoryPage() override;

    // Runs the model's start once; showing the page does it too.
    void start();

    HistoryModel& model() const { return *m_model; }
    // Tests answer the save dialog and the clear confirmation without a blocking window.
    void setSaveDialog(CsvExporter::SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    void setExcelSaveDialog(XlsxExporter::SaveDialog dialog) { m_excelSaveDialog = std::move(dialog); }
    void setClearConfirmation(std::function<bool()> confirm) { m_confirmClear = std::move(confirm); }
    // The question before deleting rows: gets the text, answers whether to go on.
    void setDeleteConfirmation(std::function<bool(const QString&)> confirm)
    {
        m_confirmDelete = std::move(confirm);
    }

    // "导出表格": the CSV export of the ticked rows.
    void exportSelected();
    // "导出Excel": the same table of the ticked rows as an Excel workbook.
    void exportSelectedAsExcel();
    // "生成纸板订购单": asks for the order sheet of the ticked rows, or says that none are ticked.
    void generatePaperOrder();
    // "生成报价单": the quotation window for the ticked rows (in list order), or says that none are ticked;
    // the opener returns when the window closes, with the message when no quotation could be made.
    using QuotationOpener = std::function<std::optional<UserMessage>(const std::vector<RecordItem>& rows)>;
    void setQuotationOpener(QuotationOpener opener) { m_openQuotation = std::move(opener); }
    // "客户档案": the customer screen, opened by the program (the history family does not link it).
    void setCustomersOpener(std::function<void()> opener);
    void generateQuotation();
    // "拼版": the plan of two ticked records of one grade on one width, or the message why not.
    CombinedPlanDialog* combineSelected();
    // "批量导入": the file dialog, then the preview of the chosen list of boxes (history_page_import.cpp);
    // none when the dialog was cancelled. Tests answer the file dialog.
    BatchImportDialog* importBatch();
    void setImportFileDialog(OpenFileDialog dialog) { m_importFileDialog = std::move(dialog); }
    // "清空": asks, then empties the drafts.
    void clearDrafts();
    // "删除": asks (how many rows, how many of them hidden), deletes, then offers "撤销" for a few seconds.
    void deleteSelected();
    // "再次计算": the one ticked record (or draft) back in the calculator, or says to tick exactly one.
    void recalculateSelected();
    // The "删除" beside "N 条记录无法读取": asks, then deletes those rows, with the same undo.
    void deleteUnreadable();
    // Applies the search box and the date range now (typing applies them after a short pause).
    void applySearch();

    double scale() const { return m_scale; }

    QPushButton* recordsTab() const { return m_recordsTab; }
    QPushButton* draftsTab() const { return m_draftsTab; }
    QWidget* actionPanel() const { return m_actionPanel; }
    QPushButton* orderSheetButton() const { return m_orderSheetButton; }
    QPushButton* quotationButton() const { return m_quotationButton; }
    QPushButton* orderHistoryButton() const { return m_orderHistoryButton; }
    QPushButton* exportButton() const { return m_exportButton; }
    QPushButton* importButton() const { return m_importButton; }
    QPushButton* excelButton() const { return m_excelButton; }
    QPushButton* combineButton() const { return m_combineButton; }
    QLabel* dayTotalLabel() const { return m_totalLabels[0]; }
    QLabel* monthTotalLabel() const { return m_totalLabels[1]; }
    QLabel* allTotalLabel() const { return m_totalLabels[2]; }
    HistoryColumnHeader* columnHeader() const { return m_header; }
    QTableView* table() const { return m_table; }
    HistoryTableModel* tableModel() const { return m_tableModel; }
    QToolButton* calculateButton() const { return m_calculateButton; }
    QToolButton* deleteButton() const { return m_deleteButton; }
    QToolButton* clearButton() const { return m_clearButton; }
    QToolButton* recalculateButton() const { return m_recalculateButton; }
    QCheckBox* selectAllBox() const { return m_selectAll; }
    QWidget* searchPanel() const { return m_searchPanel; }
    QLineEdit* searchField() const { return m_searchField; }
    QCheckBox* dateRangeBox() const { return m_dateRangeBox; }
    QDateEdit* fromDateEdit() const { return m_fromDate; }
    QDateEdit* toDateEdit() const { return m_toDate; }
    QLabel* noticeLabel() const { return m_notice; }
    QLabel* unreadableLabel() const { return m_unreadableLabel; }
    QToolButton* unreadableDeleteButton() const { return m_unreadableDelete; }
    QWidget* footer() const { return m_footer; }
    Toast* toast() const { return m_toast; }

signals:
    // A click on a row (outside its tick box): the record preview.
    void recordPreviewRequested(const welmora::RecordValues& record);
    // "生成纸板订购单" with at least one ticked row: the ticked rows in list order.
    void orderSheetRequested(const std::vector<welmora::RecordItem>& rows);
    // "按拼版生成订购单" in the 拼版 window: the two ticked rows in the order the plan was made for.
    void combinedOrderSheetRequested(const std::vector<welmora::RecordItem>& rows,
                                     const welmora::CombinedPlan& plan);
    // "查看记录": the order history over the current page.
    void orderHistoryRequested();
    // "再次计算" (the footer's, with one row ticked, or the record preview's): the record back in the
    // calculator with every input as saved.
    void recalculateRequested(const welmora::RecordValues& record);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildTabs();
    void buildActionPanel();
    void buildFooter();
    void buildSearchPanel();
    void onTableScrolled(int value);
    void applyScale(double s);
    void layoutColumns();
    void onRowsChanged();
    void onSelectionChanged();
    void onTableClicked(const QModelIndex& index);
    void showMessage(const welmora::UserMessage& message);
    void showExportResult(const CsvExporter::Result& result);

    HistoryModel* m_model;
    SettingsStore& m_settings;
    AppDatabase& m_database;
    OpenFileDialog m_importFileDialog;
    std::function<void()> m_onShowCalculator;
    UtcOffset m_offset;
    HistoryModel::Clock m_clock;
    CsvExporter::SaveDialog m_saveDialog;
    XlsxExporter::SaveDialog m_excelSaveDialog;
    std::function<bool()> m_confirmClear;
    std::function<bool(const QString&)> m_confirmDelete;
    bool m_started = false;
    double m_scale = 0;

    QWidget* m_tabBar = nullptr;
    QPushButton* m_recordsTab = nullptr;
    QPushButton* m_draftsTab = nullptr;
    QWidget* m_actionPanel = nullptr;
    QPushButton* m_orderSheetButton = nullptr;
    QPushButton* m_quotationButton = nullptr;
    QuotationOpener m_openQuotation;
    std::function<void()> m_openCustomers;
    QPushButton* m_customersButton = nullptr;
    QPushButton* m_orderHistoryButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_excelButton = nullptr;
    QPushButton* m_combineButton = nullptr;
    QLabel* m_totalLabels[3] = {};
    HistoryColumnHeader* m_header = nullptr;
    QTableView* m_table = nullptr;
    HistoryTableModel* m_tableModel = nullptr;
    QWidget* m_footer = nullptr;
    QToolButton* m_calculateButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QToolButton* m_clearButton = nullptr;
    QToolButton* m_recalculateButton = nullptr;
    QCheckBox* m_selectAll = nullptr;
    Toast* m_toast = nullptr;
    QWidget* m_searchPanel = nullptr;
    QLineEdit* m_searchField = nullptr;
    QBoxLayout* m_searchRow = nullptr;
    QCheckBox* m_dateRangeBox = nullptr;
    QDateEdit* m_fromDate = nullptr;
    QDateEdit* m_toDate = nullptr;
    QTimer* m_searchDelay = nullptr;
    QLabel* m_notice = nullptr;
    QWidget* m_unreadableRow = nullptr;
    QLabel* m_unreadableLabel = nullptr;
    QToolButton* m_unreadableDelete = nullptr;
};

} // namespace welmora

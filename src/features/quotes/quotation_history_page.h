#pragma once

#include "quotation_history_model.h"

#include <QWidget>
#include <functional>

class QLabel;
class QTableWidget;

namespace welmora {

class Toast;

// "报价单记录": the stored quotations newest first, like the order history. Data flow: the page shows
// the model's entries as a table (number, customer, date, total, the PDF or "文件不存在"); its buttons
// act on the chosen row through the model and show the outcome in its toast.
class QuotationHistoryPage : public QWidget
{
    Q_OBJECT

public:
    using SaveDialog = std::function<QString(const QString& suggested)>;

    QuotationHistoryPage(AppDatabase& database, const QString& dataFolder, double s,
                         QWidget* parent = nullptr);

    QuotationHistoryModel& model() const { return *m_model; }
    QTableWidget* table() const { return m_table; }
    Toast* toast() const { return m_toast; }
    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    void setDeleteConfirmation(std::function<bool()> confirm) { m_confirmDelete = std::move(confirm); }

    void openSelected();
    void reExportSelected();
    void deleteSelected();

private:
    void refresh();
    std::optional<std::size_t> selected() const;

    QuotationHistoryModel* m_model;
    QTableWidget* m_table = nullptr;
    QLabel* m_empty = nullptr;
    Toast* m_toast = nullptr;
    SaveDialog m_saveDialog;
    std::function<bool()> m_confirmDelete;
};

} // namespace welmora

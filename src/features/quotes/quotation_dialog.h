#pragma once

#include "quotation_model.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace welmora {

class Toast;

// "报价单": the quotation of the ticked records before it is sent. Data flow: the model builds and
// numbers the quotation; the customer field and the 单价 column (a negotiated price per row) change it
// and the preview is drawn again from the model's document; the buttons export the PDF or the picture,
// print through the system's print dialog or copy the chat text, each storing the quotation as sent.
class QuotationDialog : public QDialog
{
    Q_OBJECT

public:
    // Where a file goes: the save dialog's answer ("" when cancelled), given a suggested path and filter.
    using SaveDialog = std::function<QString(const QString& suggested, const QString& filter)>;
    // The system's print dialog; false when the user cancelled.
    using PrintHandler = std::function<bool(const SheetDocument& document)>;

    QuotationDialog(QuotationModel* model, QWidget* parent = nullptr);

    QuotationModel& model() const { return *m_model; }
    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    void setPrintHandler(PrintHandler handler) { m_print = std::move(handler); }

    void exportPdf();
    void exportPng();
    void print();
    void copyText();

    QTableWidget* table() const { return m_table; }
    QLineEdit* customerField() const { return m_customer; }
    QLabel* preview() const { return m_preview; }
    QLabel* totals() const { return m_totals; }
    Toast* toast() const { return m_toast; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void onCellChanged(int row, int column);
    void showMessage(const UserMessage& message);

    QuotationModel* m_model;
    QLineEdit* m_customer = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_totals = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_number = nullptr;
    Toast* m_toast = nullptr;
    bool m_filling = false;
    SaveDialog m_saveDialog;
    PrintHandler m_print;
};

} // namespace welmora

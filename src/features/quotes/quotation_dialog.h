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

// "报价单": the quotation of the ticked records before it is sent. Data flow: the model builds the
// quotation (numbered when it first goes out); the customer field and the 单价 column (a negotiated price per
// row) change it and the preview is drawn again from the model's document; the buttons export the PDF or the
// picture, print through the system's print dialog or copy the chat text, each storing the quotation as sent.
class QuotationDialog : public QDialog
{
    Q_OBJECT

public:
    // Where a file goes: the save dialog's answer ("" when cancelled), given a suggested path and filter.
    using SaveDialog = std::function<QString(const QString& suggested, const QString& filter)>;
    // The system's print dialog; false when the user cancelled.
    using PrintHandler = std::function<bool(const SheetDocument& document)>;
    // Asks whether the quotation may go out as it is (the text says what it lacks); false to stop.
    using Confirm = std::function<bool(const QString& text)>;

    QuotationDialog(QuotationModel* model, QWidget* parent = nullptr);

    QuotationModel& model() const { return *m_model; }
    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    void setPrintHandler(PrintHandler handler) { m_print = std::move(handler); }
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    void exportPdf();
    void exportPng();
    void print();
    void copyText();

    QTableWidget* table() const { return m_table; }
    QLineEdit* customerField() const { return m_customer; }
    QLabel* preview() const { return m_preview; }
    QLabel* totals() const { return m_totals; }
    QLabel* number() const { return m_number; }
    // The line that says the seller is missing; hidden when the company profile is complete.
    QLabel* sellerWarningLabel() const { return m_sellerWarning; }
    Toast* toast() const { return m_toast; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void onCellChanged(int row, int column);
    void showMessage(const UserMessage& message);
    // Before the first export, print or copy of a quotation without the seller: asks once per window.
    bool mayGoOut();

    QuotationModel* m_model;
    QLineEdit* m_customer = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_totals = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_sellerWarning = nullptr;
    bool m_sellerAccepted = false;
    Confirm m_confirm;
    Toast* m_toast = nullptr;
    bool m_filling = false;
    SaveDialog m_saveDialog;
    PrintHandler m_print;
};

} // namespace welmora

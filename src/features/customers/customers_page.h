#pragma once

#include "core/base/user_message.h"
#include "core/sales/customer.h"
#include "customers_model.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace welmora {

class AppDatabase;
class Toast;

// "客户档案": the customer list with its search on the left, the chosen customer's details, prices and
// products on the right. Data flow: each keystroke filters the loaded list through the model's search
// keys; choosing a customer fills the editor; "保存", "归档" and "合并到…" go through the model and the
// list is loaded again; "按今日价格重新报价" saves a new record and shows the old price beside the new.
class CustomersPage : public QWidget
{
    Q_OBJECT

public:
    CustomersPage(AppDatabase& database, double s, QWidget* parent = nullptr);

    CustomersModel& model() { return m_model; }
    QLineEdit* searchField() const { return m_search; }
    QListWidget* list() const { return m_list; }
    QTableWidget* products() const { return m_products; }
    QTabWidget* tabs() const { return m_tabs; }
    QLabel* requoteLine() const { return m_requoteLine; }
    QLabel* belowBoardLine() const { return m_belowBoard; }
    // Shows the customer in the editor (and selects it in the list when it is listed).
    void selectCustomer(const std::string& id);
    // What the editor holds as a customer, or the message why it is not one.
    std::optional<Customer> enteredCustomer(std::string* message) const;
    void saveEntered();
    void startNew();
    // Merges the shown customer into the one with this id.
    void mergeInto(const std::string& keepId);
    void requoteSelectedProduct();

private:
    QWidget* buildList();
    QWidget* buildEditor();
    void refill();
    void showCustomer(const Customer* customer);
    void showMessage(const UserMessage& message);
    void chooseMergeTarget();
    void quoteRequoted();

    CustomersModel m_model;
    double m_scale;
    std::string m_currentId;
    std::optional<CalcRecord> m_requoted;

    QLineEdit* m_search = nullptr;
    QCheckBox* m_archived = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_archiveButton = nullptr;
    QPushButton* m_mergeButton = nullptr;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_meta = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_shortName = nullptr;
    QLineEdit* m_contacts = nullptr;
    QLineEdit* m_phones = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_taxNumber = nullptr;
    QLineEdit* m_bank = nullptr;
    QLineEdit* m_account = nullptr;
    QComboBox* m_terms = nullptr;
    QSpinBox* m_days = nullptr;
    QComboBox* m_taxMode = nullptr;
    QDoubleSpinBox* m_taxRate = nullptr;
    QLineEdit* m_delivery = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QTableWidget* m_prices = nullptr;
    QLineEdit* m_defaultMarkup = nullptr;
    QLineEdit* m_minCharge = nullptr;
    QLabel* m_belowBoard = nullptr;
    QTableWidget* m_products = nullptr;
    QPushButton* m_requoteButton = nullptr;
    QPushButton* m_quoteButton = nullptr;
    QLabel* m_requoteLine = nullptr;
    Toast* m_toast = nullptr;
};

} // namespace welmora

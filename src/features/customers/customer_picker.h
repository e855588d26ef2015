#pragma once

#include "core/sales/customer.h"
#include "core/sales/customer_price.h"
#include "core/sales/customer_search.h"

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QCompleter;
class QLabel;
class QLineEdit;
class QStringListModel;

namespace welmora {

class AppDatabase;

// What the calculator's customer field does, without widgets. Data flow: load() reads the customers and
// their search keys; suggestions() answers each keystroke (the customers found, then "新建客户「…」" for
// a name no customer has); choose() or create() gives the customer whose printed name and prices the
// calculation then uses; price() says which unit price applies and where it came from.
class CustomerPickerModel
{
public:
    explicit CustomerPickerModel(AppDatabase& database);

    void load();
    struct Suggestion
    {
        std::string label;
        std::string customerId; // "" for the "新建客户" line
        std::string newName;    // the name a new customer gets
    };
    std::vector<Suggestion> suggestions(const std::string& text, std::size_t limit = 8) const;
    const Customer* find(const std::string& id) const;
    // Makes the customer (the store's message when it cannot).
    std::optional<Customer> create(const std::string& name, std::string* message);

    // The unit price for the chosen customer (none chosen: the board price) and the grade; a typed price
    // wins.
    static UnitPrice price(const Customer* customer, const std::string& gradeName,
                           std::optional<double> boardPricePerM2, std::optional<double> typedPrice);

private:
    AppDatabase& m_database;
    std::vector<Customer> m_customers;
    CustomerSearchIndex m_index;
};

// The customer search field of the calculator: typing lists the customers found and "新建客户「…」";
// choosing one emits customerChosen; the line below it shows where the unit price came from.
class CustomerPicker : public QWidget
{
    Q_OBJECT

public:
    CustomerPicker(AppDatabase& database, QWidget* parent = nullptr);
    // On a customer field the form already has (the calculator's "客户"): the picker then shows only the
    // price line and searches as that field is typed into.
    CustomerPicker(AppDatabase& database, QLineEdit* field, QWidget* parent);

    CustomerPickerModel& model() { return m_model; }
    QLineEdit* field() const { return m_field; }
    QLabel* priceLine() const { return m_priceLine; }
    QCompleter* completer() const { return m_completer; }
    const Customer* customer() const;
    void chooseSuggestion(int row);
    void setPriceSource(const QString& text);

signals:
    void customerChosen(const QString& id, const QString& name);
    void customerCleared();
    void messageRequested(const QString& text);

private:
    void onTextEdited(const QString& text);

    CustomerPickerModel m_model;
    std::vector<CustomerPickerModel::Suggestion> m_suggestions;
    std::string m_customerId;
    bool m_loaded = false;
    QLineEdit* m_field = nullptr;
    QLabel* m_priceLine = nullptr;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_list = nullptr;
};

} // namespace welmora

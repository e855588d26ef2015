#include "customer_picker.h"

#include "core/sales/customer_name.h"
#include "storage/customer_store.h"
#include "storage/storage_error.h"
#include "widgets/ui_style.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QVBoxLayout>

namespace welmora {

CustomerPickerModel::CustomerPickerModel(AppDatabase& database) : m_database(database) {}

void CustomerPickerModel::load()
{
    try {
        m_customers = CustomerStore(m_database).list();
    } catch (const StorageError&) {
        m_customers.clear();
    }
    m_index.assign(m_customers);
}

std::vector<CustomerPickerModel::Suggestion> CustomerPickerModel::suggestions(const std::string& text,
                                                                              std::size_t limit) const
{
    std::vector<Suggestion> out;
    const std::string key = customerNameKey(text);
    if (key.empty())
        return out;
    bool exact = false;
    for (const std::size_t i : m_index.search(text, limit)) {
        const Customer& c = m_customers[i];
        exact = exact || customerNameKey(c.name) == key;
        out.push_back({c.shortName.empty() ? c.name : c.name + "（" + c.shortName + "）", c.id, {}});
    }
    if (!exact)
        out.push_back({"新建客户「" + cleanCustomerName(text) + "」", {}, cleanCustomerName(text)});
    return out;
}

const Customer* CustomerPickerModel::find(const std::string& id) const
{
    for (const auto& c : m_customers) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

std::optional<Customer> CustomerPickerModel::create(const std::string& name, std::string* message)
{
    try {
        Customer c;
        c.name = name;
        const Customer added = CustomerStore(m_database).add(c);
        load();
        return added;
    } catch (const StorageError& e) {
        if (message)
            *message = e.what();
        return std::nullopt;
    }
}

UnitPrice CustomerPickerModel::price(const Customer* customer, const std::string& gradeName,
                                     std::optional<double> boardPricePerM2, std::optional<double> typedPrice)
{
    return resolveUnitPrice({customer ? customer->name : std::string(),
                             customer ? &customer->pricing : nullptr, gradeName, boardPricePerM2,
                             typedPrice});
}

CustomerPicker::CustomerPicker(AppDatabase& database, QWidget* parent)
    : CustomerPicker(database, nullptr, parent)
{}

CustomerPicker::CustomerPicker(AppDatabase& database, QLineEdit* field, QWidget* parent)
    : QWidget(parent), m_model(database)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_field = field;
    if (!m_field) {
        m_field = new QLineEdit(this);
        m_field->setObjectName(QStringLiteral("customerPickerField"));
        m_field->setPlaceholderText(QStringLiteral("客户：输入名称、电话或拼音首字母"));
        m_field->setClearButtonEnabled(true);
        column->addWidget(m_field);
    }
    m_priceLine = new QLabel(this);
    m_priceLine->setObjectName(QStringLiteral("priceSourceLine"));
    m_priceLine->setStyleSheet(colourStyle(palette::kCardSecondaryText));
    m_priceLine->hide();
    column->addWidget(m_priceLine);

    m_list = new QStringListModel(this);
    m_completer = new QCompleter(m_list, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(m_field);
    connect(m_field, &QLineEdit::textEdited, this, &CustomerPicker::onTextEdited);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) { chooseSuggestion(index.row()); });
}

const Customer* CustomerPicker::customer() const
{
    return m_model.find(m_customerId);
}

void CustomerPicker::onTextEdited(const QString& text)
{
    // The list is read at the first keystroke, not when the calculator starts.
    if (!m_loaded) {
        m_model.load();
        m_loaded = true;
    }
    if (!m_customerId.empty()) {
        m_customerId.clear();
        emit customerCleared();
    }
    m_suggestions = m_model.suggestions(text.toStdString());
    QStringList labels;
    for (const auto& s : m_suggestions)
        labels << QString::fromStdString(s.label);
    m_list->setStringList(labels);
    if (labels.isEmpty())
        m_completer->popup()->hide();
    else
        m_completer->complete();
}

void CustomerPicker::chooseSuggestion(int row)
{
    if (row < 0 || row >= static_cast<int>(m_suggestions.size()))
        return;
    const CustomerPickerModel::Suggestion suggestion = m_suggestions[static_cast<std::size_t>(row)];
    std::string id = suggestion.customerId;
    if (id.empty()) {
        std::string why;
        const auto created = m_model.create(suggestion.newName, &why);
        if (!created) {
            emit messageRequested(QString::fromStdString(why));
            return;
        }
        id = created->id;
    }
    const Customer* c = m_model.find(id);
    if (!c)
        return;
    m_customerId = id;
    m_field->setText(QString::fromStdString(c->name));
    m_completer->popup()->hide();
    emit customerChosen(QString::fromStdString(c->id), QString::fromStdString(c->name));
}

void CustomerPicker::setPriceSource(const QString& text)
{
    m_priceLine->setText(text);
    m_priceLine->setVisible(!text.isEmpty());
}

} // namespace welmora

#include "customers_page.h"

#include "core/base/local_time.h"
#include "core/sales/customer_name.h"
#include "core/units/decimal.h"
#include "features/quotes/quote_pages.h"
#include "storage/app_database.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <tuple>

namespace welmora {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string ss(const QString& text)
{
    return text.toStdString();
}

std::vector<std::string> splitList(const QString& text)
{
    std::vector<std::string> out;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[、，,;；]"))))
        out.push_back(ss(part.trimmed()));
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

QString dateText(std::int64_t millis)
{
    return millis > 0 ? qs(formatDateMinute(millis, systemUtcOffset())) : QString();
}

QLabel* heading(const QString& text, double s, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    setTextFont(label, sizes::kHeadingText, s, true);
    label->setStyleSheet(colourStyle(palette::kOnSurface));
    return label;
}

} // namespace

CustomersPage::CustomersPage(AppDatabase& database, double s, QWidget* parent)
    : QWidget(parent), m_model(database, [] { return QDateTime::currentMSecsSinceEpoch(); }), m_scale(s)
{
    setObjectName(QStringLiteral("customersPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildList());
    splitter->addWidget(buildEditor());
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    outer->addWidget(splitter);
    m_toast = new Toast(this, Toast::Placement::Centred);

    if (const auto failed = m_model.load())
        showMessage(*failed);
    refill();
    if (!m_model.customers().empty())
        selectCustomer(m_model.customers().front().id);
    else
        startNew();
}

QWidget* CustomersPage::buildList()
{
    const double s = m_scale;
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(px(12 * s), px(12 * s), px(8 * s), px(12 * s));
    column->setSpacing(px(8 * s));
    column->addWidget(heading(QStringLiteral("客户档案"), s, panel));
    m_search = new QLineEdit(panel);
    m_search->setObjectName(QStringLiteral("customerSearch"));
    m_search->setPlaceholderText(QStringLiteral("搜索名称、简称、电话或拼音首字母"));
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);
    auto* row = new QHBoxLayout;
    m_archived = new QCheckBox(QStringLiteral("显示已归档"), panel);
    m_count = new QLabel(panel);
    m_count->setStyleSheet(colourStyle(palette::kCardSecondaryText));
    row->addWidget(m_archived);
    row->addStretch();
    row->addWidget(m_count);
    column->addLayout(row);
    m_list = new QListWidget(panel);
    m_list->setObjectName(QStringLiteral("customerList"));
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(px(2 * s));
    column->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("新建客户"), panel);
    m_mergeButton = new QPushButton(QStringLiteral("合并到…"), panel);
    m_archiveButton = new QPushButton(QStringLiteral("归档"), panel);
    for (QPushButton* b : {add, m_mergeButton, m_archiveButton}) {
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);

    connect(m_search, &QLineEdit::textChanged, this, [this] { refill(); });
    connect(m_archived, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setShowArchived(on);
        if (const auto failed = m_model.load())
            showMessage(*failed);
        refill();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        const std::string id = ss(m_list->item(row)->data(Qt::UserRole).toString());
        if (id != m_currentId)
            showCustomer(m_model.customer(id));
    });
    connect(add, &QPushButton::clicked, this, &CustomersPage::startNew);
    connect(m_mergeButton, &QPushButton::clicked, this, &CustomersPage::chooseMergeTarget);
    connect(m_archiveButton, &QPushButton::clicked, this, [this] {
        const Customer* c = m_model.customer(m_currentId);
        if (!c)
            return;
        const std::string id = c->id;
        showMessage(m_model.setArchived(id, !c->archived));
        refill();
        if (m_model.customer(id))
            selectCustomer(id);
        else if (!m_model.customers().empty())
            selectCustomer(m_model.customers().front().id);
    });
    return panel;
}

QWidget* CustomersPage::buildEditor()
{
    const double s = m_scale;
    auto* panel = new QWidget(this);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(px(8 * s), px(12 * s), px(12 * s), px(12 * s));
    outer->setSpacing(px(6 * s));
    auto* titleRow = new QHBoxLayout;
    m_title = heading(QString(), s, panel);
    titleRow->addWidget(m_title, 1);
    auto* save = new QPushButton(QStringLiteral("保存"), panel);
    save->setObjectName(QStringLiteral("saveCustomer"));
    save->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(save);
    outer->addLayout(titleRow);
    connect(save, &QPushButton::clicked, this, &CustomersPage::saveEntered);
    m_meta = new QLabel(panel);
    m_meta->setStyleSheet(colourStyle(palette::kCardSecondaryText));
    outer->addWidget(m_meta);
    auto* tabs = new QTabWidget(panel);
    tabs->setObjectName(QStringLiteral("customerTabs"));
    outer->addWidget(tabs, 1);
    m_tabs = tabs;
    const auto page = [&](const QString& name) {
        auto* scroll = new QScrollArea(tabs);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* inner = new QWidget(scroll);
        scroll->setWidget(inner);
        auto* layout = new QVBoxLayout(inner);
        layout->setContentsMargins(px(8 * s), px(8 * s), px(8 * s), px(8 * s));
        layout->setSpacing(px(8 * s));
        tabs->addTab(scroll, name);
        return std::pair{inner, layout};
    };
    auto [body, column] = page(QStringLiteral("资料"));

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const auto line = [&](const QString& label, const QString& placeholder = {}) {
        auto* field = new QLineEdit(body);
        field->setPlaceholderText(placeholder);
        form->addRow(label, field);
        return field;
    };
    m_name = line(QStringLiteral("名称"), QStringLiteral("打印在单据上的名称"));
    m_shortName = line(QStringLiteral("简称"));
    m_contacts = line(QStringLiteral("联系人"), QStringLiteral("多个用“、”分隔"));
    m_phones = line(QStringLiteral("电话"), QStringLiteral("与联系人顺序相同，多个用“、”分隔"));
    m_address = line(QStringLiteral("地址"));
    m_taxNumber = line(QStringLiteral("税号"));
    m_bank = line(QStringLiteral("开户行"));
    m_account = line(QStringLiteral("账号"));
    auto* terms = new QHBoxLayout;
    m_terms = new QComboBox(body);
    m_terms->addItems({QStringLiteral("现结"), QStringLiteral("月结"), QStringLiteral("预付")});
    m_days = new QSpinBox(body);
    m_days->setRange(1, 365);
    m_days->setValue(30);
    m_days->setSuffix(QStringLiteral(" 天"));
    terms->addWidget(m_terms, 1);
    terms->addWidget(m_days, 1);
    form->addRow(QStringLiteral("付款方式"), terms);
    auto* tax = new QHBoxLayout;
    m_taxMode = new QComboBox(body);
    m_taxMode->addItems({QStringLiteral("含税"), QStringLiteral("不含税")});
    m_taxRate = new QDoubleSpinBox(body);
    m_taxRate->setRange(0, 100);
    m_taxRate->setDecimals(1);
    m_taxRate->setSuffix(QStringLiteral(" %"));
    tax->addWidget(m_taxMode, 1);
    tax->addWidget(m_taxRate, 1);
    form->addRow(QStringLiteral("税"), tax);
    m_delivery = line(QStringLiteral("送货地址"));
    m_notes = new QPlainTextEdit(body);
    m_notes->setFixedHeight(px(56 * s));
    form->addRow(QStringLiteral("备注"), m_notes);
    column->addLayout(form);
    connect(m_terms, &QComboBox::currentIndexChanged, this, [this](int i) { m_days->setEnabled(i == 1); });

    column->addStretch();
    std::tie(body, column) = page(QStringLiteral("客户价"));
    auto* priceNote =
        new QLabel(QStringLiteral("每平方米价格（如 4.50），或在板价上加价（+10% 或 +0.3 元/㎡）"), body);
    priceNote->setWordWrap(true);
    priceNote->setStyleSheet(colourStyle(palette::kCardSecondaryText));
    column->addWidget(priceNote);
    m_prices = new QTableWidget(0, 2, body);
    m_prices->setObjectName(QStringLiteral("customerPrices"));
    m_prices->setHorizontalHeaderLabels({QStringLiteral("材质"), QStringLiteral("客户价")});
    m_prices->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_prices->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_prices->verticalHeader()->hide();
    m_prices->setMinimumHeight(px(120 * s));
    column->addWidget(m_prices);
    auto* priceButtons = new QHBoxLayout;
    auto* addLine = new QPushButton(QStringLiteral("添加材质"), body);
    auto* removeLine = new QPushButton(QStringLiteral("删除所选"), body);
    priceButtons->addWidget(addLine);
    priceButtons->addWidget(removeLine);
    priceButtons->addStretch();
    column->addLayout(priceButtons);
    connect(addLine, &QPushButton::clicked, this, [this] {
        const int row = m_prices->rowCount();
        m_prices->insertRow(row);
        m_prices->setItem(row, 0, new QTableWidgetItem(QStringLiteral("K=A 三层C")));
        m_prices->setItem(row, 1, new QTableWidgetItem(QStringLiteral("+10%")));
        m_prices->setCurrentCell(row, 0);
    });
    connect(removeLine, &QPushButton::clicked, this, [this] {
        if (m_prices->currentRow() >= 0)
            m_prices->removeRow(m_prices->currentRow());
    });
    auto* pricing = new QFormLayout;
    m_defaultMarkup = new QLineEdit(body);
    m_defaultMarkup->setPlaceholderText(QStringLiteral("其余材质，如 +8%；空为板价"));
    m_minCharge = new QLineEdit(body);
    m_minCharge->setPlaceholderText(QStringLiteral("每单最低金额（元），空为不限"));
    pricing->addRow(QStringLiteral("默认加价"), m_defaultMarkup);
    pricing->addRow(QStringLiteral("最低收费"), m_minCharge);
    column->addLayout(pricing);
    m_belowBoard = new QLabel(body);
    m_belowBoard->setObjectName(QStringLiteral("belowBoardPrice"));
    m_belowBoard->setWordWrap(true);
    m_belowBoard->setStyleSheet(colourStyle(palette::kAlertRed));
    column->addWidget(m_belowBoard);
    column->addStretch();
    std::tie(body, column) = page(QStringLiteral("常用箱"));
    m_products = new QTableWidget(0, 7, body);
    m_products->setObjectName(QStringLiteral("customerProducts"));
    m_products->setHorizontalHeaderLabels(
        {QStringLiteral("货号"), QStringLiteral("品名"), QStringLiteral("箱型"), QStringLiteral("内尺寸(cm)"),
         QStringLiteral("材质"), QStringLiteral("最近单价"), QStringLiteral("最近报价")});
    m_products->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_products->horizontalHeader()->setStretchLastSection(true);
    m_products->verticalHeader()->hide();
    m_products->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_products->setSelectionMode(QAbstractItemView::SingleSelection);
    m_products->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(m_products, 1);
    auto* productButtons = new QHBoxLayout;
    m_requoteButton = new QPushButton(QStringLiteral("按今日价格重新报价"), body);
    m_quoteButton = new QPushButton(QStringLiteral("生成报价单"), body);
    m_quoteButton->setEnabled(false);
    productButtons->addWidget(m_requoteButton);
    productButtons->addWidget(m_quoteButton);
    productButtons->addStretch();
    column->addLayout(productButtons);
    m_requoteLine = new QLabel(body);
    m_requoteLine->setObjectName(QStringLiteral("requoteLine"));
    m_requoteLine->setWordWrap(true);
    column->addWidget(m_requoteLine);
    connect(m_requoteButton, &QPushButton::clicked, this, &CustomersPage::requoteSelectedProduct);
    connect(m_quoteButton, &QPushButton::clicked, this, &CustomersPage::quoteRequoted);
    return panel;
}

void CustomersPage::refill()
{
    const std::vector<std::size_t> found = m_model.filter(ss(m_search->text()));
    const QSignalBlocker block(m_list);
    m_list->clear();
    int current = -1;
    for (const std::size_t i : found) {
        const Customer& c = m_model.customers()[i];
        QString text = qs(c.name);
        if (!c.shortName.empty())
            text += QStringLiteral("（%1）").arg(qs(c.shortName));
        if (c.archived)
            text += QStringLiteral(" · 已归档");
        text += QStringLiteral("  ·  %1 条记录").arg(m_model.recordCount(c.id));
        if (!c.phones().empty())
            text += QStringLiteral("  ·  ") + qs(c.phones());
        auto* item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, qs(c.id));
        if (c.id == m_currentId)
            current = m_list->count() - 1;
    }
    if (current >= 0)
        m_list->setCurrentRow(current);
    m_count->setText(QStringLiteral("%1 / %2 位").arg(found.size()).arg(m_model.customers().size()));
}

void CustomersPage::selectCustomer(const std::string& id)
{
    showCustomer(m_model.customer(id));
    refill();
}

void CustomersPage::startNew()
{
    showCustomer(nullptr);
    m_list->clearSelection();
    m_name->setFocus();
}

void CustomersPage::showCustomer(const Customer* customer)
{
    const Customer empty;
    const Customer& c = customer ? *customer : empty;
    m_currentId = c.id;
    m_title->setText(customer ? qs(c.name) : QStringLiteral("新建客户"));
    m_meta->setText(customer ? QStringLiteral("%1 条记录 · 建立 %2 · 修改 %3")
                                   .arg(m_model.recordCount(c.id))
                                   .arg(dateText(c.createdAt), dateText(c.changedAt))
                             : QString());
    m_name->setText(qs(c.name));
    m_shortName->setText(qs(c.shortName));
    QStringList names;
    QStringList phones;
    for (const auto& contact : c.contacts) {
        names << qs(contact.name);
        phones << qs(contact.phone);
    }
    m_contacts->setText(names.join(QStringLiteral("、")));
    m_phones->setText(phones.join(QStringLiteral("、")));
    m_address->setText(qs(c.address));
    m_taxNumber->setText(qs(c.taxNumber));
    m_bank->setText(qs(c.bankName));
    m_account->setText(qs(c.bankAccount));
    m_terms->setCurrentIndex(static_cast<int>(c.terms.kind));
    m_days->setValue(c.terms.kind == PaymentTerms::Kind::monthly ? c.terms.days : 30);
    m_days->setEnabled(c.terms.kind == PaymentTerms::Kind::monthly);
    m_taxMode->setCurrentIndex(c.pricesIncludeTax ? 0 : 1);
    m_taxRate->setValue(c.taxRatePercent);
    m_delivery->setText(qs(c.deliveryAddress));
    m_notes->setPlainText(qs(c.notes));
    m_prices->setRowCount(0);
    for (const auto& line : c.pricing.grades) {
        const int row = m_prices->rowCount();
        m_prices->insertRow(row);
        m_prices->setItem(row, 0, new QTableWidgetItem(qs(line.grade)));
        m_prices->setItem(row, 1, new QTableWidgetItem(qs(priceRuleInput(line.rule))));
    }
    m_defaultMarkup->setText(c.pricing.defaultMarkup ? qs(priceRuleInput(*c.pricing.defaultMarkup))
                                                     : QString());
    m_minCharge->setText(c.pricing.minimumCharge ? qs(formatFixed(*c.pricing.minimumCharge, 2)) : QString());
    QStringList below;
    if (customer) {
        for (const auto& b : m_model.pricesBelowBoard(c))
            below << QStringLiteral("%1 的客户价 %2 元/㎡ 已低于板价 %3 元/㎡")
                         .arg(qs(b.grade), qs(formatFixed(b.fixedPrice, 2)),
                              qs(formatFixed(b.boardPrice, 2)));
    }
    m_belowBoard->setText(below.join(QStringLiteral("\n")));
    m_belowBoard->setVisible(!below.isEmpty());
    m_archiveButton->setText(c.archived ? QStringLiteral("取消归档") : QStringLiteral("归档"));
    m_archiveButton->setEnabled(customer != nullptr);
    m_mergeButton->setEnabled(customer != nullptr && m_model.customers().size() > 1);

    m_products->setRowCount(0);
    const auto listings = customer ? m_model.products(c.id) : std::vector<ProductListing>{};
    for (const ProductListing& l : listings) {
        const int row = m_products->rowCount();
        m_products->insertRow(row);
        const CustomerProduct& p = l.product;
        const QStringList cells = {
            qs(p.code),
            qs(p.name),
            qs(p.boxType),
            qs(formatFixed(p.lengthCm, 1) + "×" + formatFixed(p.widthCm, 1) + "×" +
               formatFixed(p.heightCm, 1)),
            qs(p.gradeName.empty() ? p.material : p.gradeName),
            l.lastUnitPrice ? qs(formatFixed(*l.lastUnitPrice, 2) + " 元/㎡") : QString(),
            l.lastQuotedAt ? dateText(*l.lastQuotedAt) : QString(),
        };
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            item->setData(Qt::UserRole, qs(p.id));
            m_products->setItem(row, col, item);
        }
    }
    if (m_products->rowCount() > 0)
        m_products->selectRow(0);
    m_requoteButton->setEnabled(m_products->rowCount() > 0);
    m_requoted.reset();
    m_quoteButton->setEnabled(false);
    m_requoteLine->clear();
}

std::optional<Customer> CustomersPage::enteredCustomer(std::string* message) const
{
    const Customer* stored = m_model.customer(m_currentId);
    Customer c = stored ? *stored : Customer{};
    c.name = ss(m_name->text());
    c.shortName = ss(m_shortName->text());
    c.contacts.clear();
    const auto names = splitList(m_contacts->text());
    const auto phones = splitList(m_phones->text());
    for (std::size_t i = 0; i < std::max(names.size(), phones.size()); ++i)
        c.contacts.push_back({i < names.size() ? names[i] : "", i < phones.size() ? phones[i] : ""});
    c.address = ss(m_address->text().trimmed());
    c.taxNumber = ss(m_taxNumber->text().trimmed());
    c.bankName = ss(m_bank->text().trimmed());
    c.bankAccount = ss(m_account->text().trimmed());
    c.terms.kind = static_cast<PaymentTerms::Kind>(m_terms->currentIndex());
    c.terms.days = c.terms.kind == PaymentTerms::Kind::monthly ? m_days->value() : 0;
    c.pricesIncludeTax = m_taxMode->currentIndex() == 0;
    c.taxRatePercent = m_taxRate->value();
    c.deliveryAddress = ss(m_delivery->text().trimmed());
    c.notes = ss(m_notes->toPlainText().trimmed());
    c.pricing.grades.clear();
    for (int row = 0; row < m_prices->rowCount(); ++row) {
        const QString grade = m_prices->item(row, 0) ? m_prices->item(row, 0)->text().trimmed() : QString();
        const QString rule = m_prices->item(row, 1) ? m_prices->item(row, 1)->text() : QString();
        if (grade.isEmpty() && rule.trimmed().isEmpty())
            continue;
        std::string why;
        const auto parsed = parsePriceRule(ss(rule), &why);
        if (grade.isEmpty() || !parsed) {
            *message =
                "第 " + std::to_string(row + 1) + " 行客户价：" + (grade.isEmpty() ? "请填写材质" : why);
            return std::nullopt;
        }
        c.pricing.setLine(ss(grade), *parsed);
    }
    c.pricing.defaultMarkup.reset();
    if (!m_defaultMarkup->text().trimmed().isEmpty()) {
        std::string why;
        const auto parsed = parsePriceRule(ss(m_defaultMarkup->text()), &why);
        if (!parsed || parsed->kind == PriceRule::Kind::fixed) {
            *message = "默认加价：" + (parsed ? std::string("应为加价，如 +8% 或 +0.3") : why);
            return std::nullopt;
        }
        c.pricing.defaultMarkup = parsed;
    }
    c.pricing.minimumCharge.reset();
    if (!m_minCharge->text().trimmed().isEmpty()) {
        const auto charge = parseUserNumber(ss(m_minCharge->text()));
        if (!charge || *charge < 0) {
            *message = "最低收费应为不小于 0 的金额";
            return std::nullopt;
        }
        c.pricing.minimumCharge = *charge;
    }
    return c;
}

void CustomersPage::saveEntered()
{
    std::string why;
    const auto entered = enteredCustomer(&why);
    if (!entered) {
        showMessage({Severity::Error, why});
        return;
    }
    const CustomersModel::Saved saved = m_model.save(*entered);
    showMessage(saved.message);
    if (!saved.id.empty())
        selectCustomer(saved.id);
}

void CustomersPage::chooseMergeTarget()
{
    const Customer* gone = m_model.customer(m_currentId);
    if (!gone)
        return;
    QStringList names;
    std::vector<std::string> ids;
    for (const Customer& c : m_model.customers()) {
        if (c.id == gone->id)
            continue;
        names << qs(c.name);
        ids.push_back(c.id);
    }
    bool ok = false;
    const QString picked = QInputDialog::getItem(
        this, QStringLiteral("合并客户"), QStringLiteral("把「%1」的记录和常用箱并入：").arg(qs(gone->name)),
        names, 0, false, &ok);
    const auto at = names.indexOf(picked);
    if (ok && at >= 0)
        mergeInto(ids[static_cast<std::size_t>(at)]);
}

void CustomersPage::mergeInto(const std::string& keepId)
{
    const std::string goneId = m_currentId;
    showMessage(m_model.merge(keepId, goneId));
    selectCustomer(m_model.customer(keepId) ? keepId : std::string());
}

void CustomersPage::requoteSelectedProduct()
{
    const int row = m_products->currentRow();
    if (row < 0 || !m_products->item(row, 0)) {
        showMessage({Severity::Info, "请先选择常用箱"});
        return;
    }
    const std::string productId = ss(m_products->item(row, 0)->data(Qt::UserRole).toString());
    const QString oldDate = m_products->item(row, 6) ? m_products->item(row, 6)->text() : QString();
    const CustomersModel::Requoted requoted = m_model.requote(productId);
    if (!requoted.requote) {
        showMessage(requoted.message);
        return;
    }
    const std::string id = m_currentId;
    showCustomer(m_model.customer(id));
    refill();
    m_requoted = requoted.requote->record;
    m_quoteButton->setEnabled(true);
    m_requoteLine->setText(qs(requoted.requote->last.product.label() + "：" +
                              requoteSummary(*requoted.requote, ss(oldDate)) + "\n" +
                              requoted.requote->price.sourceText));
    for (int r = 0; r < m_products->rowCount(); ++r) {
        if (m_products->item(r, 0) && ss(m_products->item(r, 0)->data(Qt::UserRole).toString()) == productId)
            m_products->selectRow(r);
    }
    showMessage(requoted.message);
}

void CustomersPage::quoteRequoted()
{
    if (!m_requoted)
        return;
    if (const auto failed = openQuotationWindow(this, {*m_requoted}, LengthUnit::cm))
        showMessage(*failed);
}

void CustomersPage::showMessage(const UserMessage& message)
{
    m_toast->showMessage(message);
}

} // namespace welmora

#include "name_input_window.h"

#include "core/base/text_utils.h"
#include "services/modal_window_service.h"
#include "widgets/ui_style.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#ifdef WELMORA_TEST_HOOKS
#include "platform/scripted_steps.h"
#endif

namespace welmora {

namespace {

constexpr int kLabelColumnWidth = 190;

QString trimmed(const QLineEdit* field)
{
    return QString::fromStdString(trim(field->text().toStdString()));
}

QLineEdit* makeField(const std::string& text, const QString& hint, QWidget* parent)
{
    auto* field = new QLineEdit(QString::fromStdString(text), parent);
    field->setPlaceholderText(hint);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMinimumHeight(40);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px;"
                       " padding: 0 10px; background: %2; }"
                       "QLineEdit:focus { border: 1px solid %3; }")
            .arg(css(palette::kNameFieldBorder), css(palette::kWhite), css(palette::kAlertRed)));
    return field;
}

QLabel* makeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(kLabelColumnWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

NameInputWindow::NameInputWindow(QString windowId, const OrderNames& names, QWidget* parent)
    : QWidget(parent), m_windowId(std::move(windowId)),
      m_supplier(makeField(names.supplierName, QStringLiteral("填写后显示在订单供应商位置"), this)),
      m_name(makeField(names.displayName, QStringLiteral("填写后显示在订单标题位置"), this)),
      m_deliveryDate(makeField(names.deliveryDate, QStringLiteral("选填，如 2026-12-20"), this)),
      m_error(new QLabel(this)), m_cancelButton(new QPushButton(QStringLiteral("取消"), this)),
      m_saveButton(new QPushButton(QStringLiteral("保存"), this))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, palette::kChildWindowBackground);
    setPalette(pal);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(18);
    grid->addWidget(makeLabel(QStringLiteral("供应商"), this), 0, 0);
    grid->addWidget(m_supplier, 0, 1);
    grid->addWidget(makeLabel(QStringLiteral("当前使用者（商户）名称"), this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(makeLabel(QStringLiteral("交货日期"), this), 2, 0);
    grid->addWidget(m_deliveryDate, 2, 1);
    grid->setColumnStretch(1, 1);

    m_error->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(colourStyle(palette::kAlertRed)));
    m_error->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_error->setWordWrap(true);
    m_error->hide();

    m_cancelButton->setFixedSize(90, 44);
    m_saveButton->setFixedSize(90, 44);
    m_cancelButton->setStyleSheet(outlinedButtonStyle(palette::kAlertRed, 8));
    m_saveButton->setStyleSheet(filledButtonStyle(palette::kAlertRed, 8));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addSpacing(14);
    buttons->addWidget(m_saveButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 28, 24, 22);
    column->addLayout(grid);
    column->addSpacing(6);
    column->addWidget(m_error);
    column->addStretch(1);
    column->addLayout(buttons);

    connect(m_saveButton, &QPushButton::clicked, this, &NameInputWindow::save);
    connect(m_cancelButton, &QPushButton::clicked, this, &NameInputWindow::cancel);
    connect(m_name, &QLineEdit::returnPressed, this, &NameInputWindow::save);
    connect(m_deliveryDate, &QLineEdit::returnPressed, this, &NameInputWindow::save);
    connect(m_deliveryDate, &QLineEdit::textEdited, m_error, &QWidget::hide);
    connect(m_supplier, &QLineEdit::textEdited, m_error, &QWidget::hide);
    connect(m_supplier, &QLineEdit::returnPressed, this, &NameInputWindow::save);
    setTabOrder(m_supplier, m_name);
    setTabOrder(m_name, m_deliveryDate);
}

NameInputWindow* NameInputWindow::fromEntry(const EntryArguments& entry)
{
    return new NameInputWindow(QString::fromStdString(entry.windowId), orderNamesFromWindowData(entry.data));
}

NameInputWindow::~NameInputWindow()
{
    ModalWindowService::reportClosed(m_windowId);
}

void NameInputWindow::setupWindow()
{
    // Each step on its own: a step the window manager refuses leaves the others in place.
    const auto step = [](auto&& action) {
        try {
            action();
        } catch (const std::exception&) {
        }
    };
    step([this] { resize(528, 320); });
    step([this] { setMinimumSize(528, 300); });
    step([this] { setMaximumSize(528, 400); });
    step([this] { setWindowTitle(QStringLiteral("订单信息填写")); });
    step([this] {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry())
                     .topLeft());
    });
    step([this] { setWindowFlag(Qt::WindowStaysOnTopHint, true); });
    step([this] {
        show();
        raise();
        activateWindow();
        m_supplier->setFocus();
    });
    scheduleTestActions();
}

void NameInputWindow::save()
{
    if (m_closing)
        return;
    const std::optional<std::string> date = normalizeDeliveryDate(m_deliveryDate->text().toStdString());
    if (!date) {
        m_error->setText(QStringLiteral("交货日期无法识别，请按 2026-12-20 的格式填写，或留空"));
        m_error->show();
        m_deliveryDate->setFocus();
        return;
    }
    // The sheet goes to the supplier: it is never printed without one (nor with a placeholder).
    if (trimmed(m_supplier).isEmpty()) {
        m_error->setText(QStringLiteral("请填写供应商，它将印在订购单上"));
        m_error->show();
        m_supplier->setFocus();
        return;
    }
    m_closing = true;
    const OrderNames names{trimmed(m_supplier).toStdString(), trimmed(m_name).toStdString(), *date};
    ModalWindowService::reportResult(m_windowId, orderNamesWindowJson(names));
    close();
}

void NameInputWindow::cancel()
{
    if (m_closing)
        return;
    m_closing = true;
    ModalWindowService::reportClosed(m_windowId);
    close();
}

void NameInputWindow::closeEvent(QCloseEvent* event)
{
    cancel();
    event->accept();
}

void NameInputWindow::scheduleTestActions()
{
#ifdef WELMORA_TEST_HOOKS
    runScriptedSteps(this, kTestActionsVariable, [this](const QString& name, const QString& value) {
        if (name == QLatin1String("supplier"))
            m_supplier->setText(value);
        else if (name == QLatin1String("name"))
            m_name->setText(value);
        else if (name == QLatin1String("delivery"))
            m_deliveryDate->setText(value);
        else if (name == QLatin1String("save"))
            m_saveButton->click();
        else if (name == QLatin1String("cancel"))
            m_cancelButton->click();
        else if (name == QLatin1String("close"))
            close();
    });
#endif
}

} // namespace welmora

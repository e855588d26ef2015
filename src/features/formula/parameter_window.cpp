/*
 * Shows the parameter form in a window of its own and reports at most one answer under the
 * window's id. The constructor builds the form and its scrolling frame, then setupWindow() sizes,
 * places and shows the window. The form's two callbacks and the window's own close event lead to
 * onConfirm() or requestClose(). Both share m_reported, which lets only the first answer out, and
 * m_closing, which tells closeEvent() that an answer has already been dealt with.
 */
#include "parameter_window.h"

#include "parameter_form_content.h"
#include "services/modal_window_service.h"
#include "widgets/ui_style.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <exception>

#ifdef WELMORA_TEST_HOOKS
#include "platform/scripted_steps.h"
#endif

namespace welmora {

// The form starts without a parent and joins the widget tree when it is added to the row below.
// From then on it is destroyed with the window, so its callbacks may capture this.
ParameterWindow::ParameterWindow(QString windowId, const ParameterFormValue& value, QWidget* parent)
    : QWidget(parent), m_windowId(std::move(windowId)),
      m_form(new ParameterFormContent(
          value, [this](const ParameterFormValue& v) { onConfirm(v); }, [this] { requestClose(); }))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, palette::kChildWindowBackground);
    setPalette(pal);

    // The form keeps to 780 wide in the middle and scrolls when the window is too low for it.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // The form has the only stretch factor, so it takes the width first, up to its maximum; what
    // is left goes to the two empty stretches. A row 1000 wide gives the form 780 and leaves 110
    // on each side.
    row->addStretch(0);
    m_form->setMaximumWidth(780);
    row->addWidget(m_form, 1);
    row->addStretch(0);
    // The holder needs its layout before this call, or its contents would stay invisible. The
    // scroll area then owns the holder.
    scroll->setWidget(holder);
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scroll);
}

ParameterWindow* ParameterWindow::fromEntry(const EntryArguments& entry)
{
    const Expected<ParameterFormValue> value = ParameterFormValue::fromJson(entry.data);
    return new ParameterWindow(QString::fromStdString(entry.windowId), value ? *value : ParameterFormValue{});
}

void ParameterWindow::setupWindow()
{
    try {
        resize(760, 500);
        setMinimumSize(580, 500);
        setMaximumSize(1100, 900);
        setWindowTitle(QStringLiteral("参数设置"));
        // Centring reads size(), so it must follow resize(). With 1920 by 1040 available from the
        // origin, the 760 by 500 window lands at (580, 270).
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry())
                     .topLeft());
        // Changing a flag hides a window that is already visible, so this comes before show().
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
        raise();
        activateWindow();
        scheduleTestActions();
    } catch (const std::exception&) {
        // The window keeps whatever the steps before the failure gave it.
    }
}

void ParameterWindow::scheduleTestActions()
{
#ifdef WELMORA_TEST_HOOKS
    // Test runs drive the window of a real child process with WELMORA_TEST_AUTOCLICK, for example
    // "unit=m;customer=赵;confirm", "cancel" or "close". Nothing else reads this variable.
    runScriptedSteps(this, kTestActionsVariable, [this](const QString& name, const QString& value) {
        if (name == QLatin1String("unit"))
            m_form->onDisplayUnitChanged(value);
        else if (name == QLatin1String("customer"))
            m_form->setText(ParameterFormContent::Field::userName, value);
        else if (name == QLatin1String("confirm"))
            m_form->confirmButton()->click();
        else if (name == QLatin1String("cancel"))
            m_form->cancelButton()->click();
        else if (name == QLatin1String("close"))
            close();
    });
#endif
}

void ParameterWindow::onConfirm(const ParameterFormValue& value)
{
    if (!m_reported) {
        m_reported = true;
        ModalWindowService::reportResult(m_windowId, value.toJson());
    }
    // Set before close(), so that closeEvent() does not take this for a dismissal and call
    // requestClose().
    m_closing = true;
    close();
}

void ParameterWindow::requestClose()
{
    if (!m_reported) {
        m_reported = true;
        ModalWindowService::reportClosed(m_windowId);
    }
    m_closing = true;
    close();
}

void ParameterWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the window with no control focused mean what they mean inside the form.
    if (event->key() == Qt::Key_Escape)
        m_form->cancelButton()->click();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_form->confirmButton()->click();
    else
        QWidget::keyPressEvent(event);
}

void ParameterWindow::closeEvent(QCloseEvent* event)
{
    // Reached when the close did not start in onConfirm() or requestClose(). The flag is set first
    // because requestClose() calls close() again, and a nested event must not start a second
    // round.
    if (!m_closing) {
        m_closing = true;
        requestClose();
    }
    event->accept();
}

} // namespace welmora

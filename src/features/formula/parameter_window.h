#pragma once

#include "core/box/parameter_form_value.h"
#include "core/desktop/entry_arguments.h"

#include <QWidget>

class QScrollArea;

namespace welmora {

class ParameterFormContent;

// The parameter settings child window (route "parameter_settings"). It runs in its own process: the
// value comes in as the route data and goes back to the calculator as the window's answer; "取消" and
// closing the window answer nothing.
class ParameterWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* kRoute = "parameter_settings";
    // Test runs drive the window of a real child process through this variable; only builds with the test
    // hooks (CMake option WELMORA_TEST_HOOKS, on with the tests) read it.
    static constexpr const char* kTestActionsVariable = "WELMORA_TEST_AUTOCLICK";

    ParameterWindow(QString windowId, const ParameterFormValue& value, QWidget* parent = nullptr);
    // From the child window's start arguments; data that is not a valid value gives the defaults.
    static ParameterWindow* fromEntry(const EntryArguments& entry);

    // Size, limits, title, centring, stay-on-top, then show and focus.
    void setupWindow();
    void onConfirm(const ParameterFormValue& value);
    void requestClose();

    const QString& windowId() const { return m_windowId; }
    ParameterFormContent* form() const { return m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void scheduleTestActions();

    QString m_windowId;
    ParameterFormContent* m_form;
    bool m_closing = false;
    bool m_reported = false;
};

} // namespace welmora

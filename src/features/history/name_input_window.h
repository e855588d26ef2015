#pragma once

#include "core/desktop/entry_arguments.h"
#include "core/documents/order_sheet.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace welmora {

// The order names child window (route "name_input"): the supplier, the user's (merchant's) name and an
// optional delivery date for the order sheet. It runs in its own process; "保存" answers the trimmed
// names and the date in its printed form (a date that cannot be read keeps the window open with a
// message), "取消" and closing the window answer nothing. Only the first answer counts.
class NameInputWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* kRoute = "name_input";
    // Test runs drive the window of a real child process with actions such as
    // "supplier= 宏达 ;name=王记;save", "cancel" or "close". Nothing else reads this variable, and only
    // builds with the test hooks (CMake option WELMORA_TEST_HOOKS, on with the tests) read it at all.
    static constexpr const char* kTestActionsVariable = "WELMORA_TEST_NAME_INPUT";

    NameInputWindow(QString windowId, const OrderNames& names, QWidget* parent = nullptr);
    // The names from the child window's data; a name that is missing or not a text starts empty.
    static NameInputWindow* fromEntry(const EntryArguments& entry);
    // The content is torn down: the main window hears "closed" once more, which after an answer only
    // releases its block.
    ~NameInputWindow() override;

    // 528 × 320 within 528 × 300 … 528 × 400, titled, centred, on top; then shown and focused.
    void setupWindow();
    // "保存": answers the trimmed names and the delivery date and closes; stays open with a message when
    // the date cannot be read.
    void save();
    // "取消" or the window's close button: answers nothing and closes.
    void cancel();

    const QString& windowId() const { return m_windowId; }
    QLineEdit* supplierField() const { return m_supplier; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* deliveryDateField() const { return m_deliveryDate; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* saveButton() const { return m_saveButton; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void scheduleTestActions();

    QString m_windowId;
    QLineEdit* m_supplier;
    QLineEdit* m_name;
    QLineEdit* m_deliveryDate;
    QLabel* m_error;
    QPushButton* m_cancelButton;
    QPushButton* m_saveButton;
    bool m_closing = false;
};

} // namespace welmora

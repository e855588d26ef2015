#pragma once

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace welmora {

// The question before an action that removes what the user keeps (deleting records, emptying the
// drafts, deleting an order sheet). "取消" is the default and the escape button, so that a stray Enter
// removes nothing; the action's button names what it does.
std::unique_ptr<QMessageBox> makeDestructiveConfirmation(QWidget* parent, const QString& title,
                                                         const QString& text, const QString& actionText);

// Shows the question and waits: true only when the user pressed the action's button.
bool confirmDestructive(QWidget* parent, const QString& title, const QString& text,
                        const QString& actionText);

} // namespace welmora

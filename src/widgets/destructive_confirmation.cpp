#include "destructive_confirmation.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace welmora {

std::unique_ptr<QMessageBox> makeDestructiveConfirmation(QWidget* parent, const QString& title,
                                                         const QString& text, const QString& actionText)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent);
    QPushButton* cancel = box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box->addButton(actionText, QMessageBox::DestructiveRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

bool confirmDestructive(QWidget* parent, const QString& title, const QString& text, const QString& actionText)
{
    const std::unique_ptr<QMessageBox> box = makeDestructiveConfirmation(parent, title, text, actionText);
    const QPointer<QMessageBox> alive(box.get());
    box->exec();
    if (!alive)
        return false;
    const QAbstractButton* clicked = box->clickedButton();
    return clicked && box->buttonRole(const_cast<QAbstractButton*>(clicked)) == QMessageBox::DestructiveRole;
}

} // namespace welmora

/*
 * Shows one value out of a fixed option list and lets the user pick another from a menu. A pick is
 * only announced through picked(): the stored value and the shown text stay as they are until the
 * owner answers with setValue().
 */
#include "labeled_selector.h"

#include "labeled_input.h"
#include "widgets/ui_style.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace welmora {

// m_shown is created inside m_box, so m_box must stay declared before it. The box is blank until
// the first setValue().
LabeledSelector::LabeledSelector(const QString& label, QStringList options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_box(new QPushButton(this)), m_shown(new QLabel(m_box))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(LabeledInput::makeLabel(label, this));
    row->addWidget(m_box);
    row->addStretch(1);
    m_box->setFixedSize(160, 46);
    m_box->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; background: %2; }")
            .arg(css(palette::kFieldBorder), css(palette::kWhite)));
    auto* inside = new QHBoxLayout(m_box);
    inside->setContentsMargins(12, 0, 10, 0);
    inside->addWidget(m_shown, 1);
    auto* arrow = new QLabel(QStringLiteral("▾"), m_box);
    inside->addWidget(arrow);
    // The labels cover the button, so they let mouse events through; otherwise a click on the text
    // or arrow would not reach it.
    for (QLabel* label : {m_shown, arrow})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_box, &QPushButton::clicked, this, &LabeledSelector::openMenu);
}

QString LabeledSelector::shownText() const
{
    if (m_options.contains(m_value))
        return m_value;
    // With an empty option list this gives an empty string.
    return m_options.value(0);
}

void LabeledSelector::setValue(const QString& value)
{
    m_value = value;
    m_shown->setText(shownText());
}

void LabeledSelector::openMenu()
{
    QMenu menu(this);
    menu.setFixedWidth(160);
    menu.setStyleSheet(QStringLiteral("QMenu::item { min-height: 44px; padding: 0 12px 0 28px; }"));
    auto* group = new QActionGroup(&menu);
    for (const QString& option : m_options) {
        QAction* action = menu.addAction(option);
        action->setCheckable(true);
        action->setChecked(option == shownText());
        group->addAction(action);
    }
    // exec() blocks until the menu closes and returns null when it is dismissed, in which case
    // nothing is emitted.
    if (QAction* chosen = menu.exec(m_box->mapToGlobal(QPoint(0, m_box->height()))))
        emit picked(chosen->text());
}

} // namespace welmora

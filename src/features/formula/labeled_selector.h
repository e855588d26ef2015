#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace welmora {

// A control of the parameter form: a label and a box 160 × 46 showing the value with a drop-down
// arrow; a tap opens the options in a menu directly below the box. A value that is not among the
// options shows as the first option, but stays as it is until the user picks another.
class LabeledSelector : public QWidget
{
    Q_OBJECT

public:
    LabeledSelector(const QString& label, QStringList options, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const { return m_value; }
    QString shownText() const;
    QPushButton* box() const { return m_box; }
    const QStringList& options() const { return m_options; }
    // Opens the menu; returns when it closes. Used by the box and by tests.
    void openMenu();

signals:
    void picked(const QString& option);

private:
    QStringList m_options;
    QString m_value;
    QPushButton* m_box;
    QLabel* m_shown;
};

} // namespace welmora

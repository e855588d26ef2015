#pragma once

#include <QDialog>

namespace welmora {

class PageStack;

// A window over everything else of the main window (and over a dialog shown in it) that holds a page
// stack: it covers the window, shows the page under the toolkit's title bar, and going back from the
// page closes it and returns to what was below, unchanged.
class FullPage : public QDialog
{
    Q_OBJECT
public:
    // `over` is any widget of the window (or dialog) the page goes over; the page takes `content`.
    static FullPage* push(QWidget* over, const QString& title, QWidget* content);

    QWidget* content() const { return m_content; }
    QString title() const { return m_title; }
    PageStack* stack() const { return m_stack; }

private:
    FullPage(QWidget* parent, const QString& title, QWidget* content);

    QString m_title;
    QWidget* m_content;
    PageStack* m_stack;
};

} // namespace welmora

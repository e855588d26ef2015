#pragma once

#include <QWidget>

namespace welmora {

// A page that can ask to be closed by itself (its own back arrow, Esc), for the page stack that shows
// it. A page pushed on a `PageStack` that derives from this is popped when it emits backRequested().
class StackPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

signals:
    // Whoever pushed the page pops it.
    void backRequested();
};

} // namespace welmora

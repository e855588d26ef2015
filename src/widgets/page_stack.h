#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

namespace welmora {

class TitleBar;

// The pages pushed over a host widget (the home shell, the window over the login): each covers the host
// whole and follows its size, the last pushed on top. A page goes under a `TitleBar` whose back arrow pops
// it, or bare when it draws its own bar. A `StackPage` is also popped when it emits backRequested().
class PageStack : public QObject
{
    Q_OBJECT

public:
    explicit PageStack(QWidget* host);

    // The title bars of pages pushed from now on take this page scale.
    void setScale(double s) { m_scale = s; }
    double scale() const { return m_scale; }

    // Pushes `page` under a title bar with `title`; returns what now covers the host.
    QWidget* push(QWidget* page, const QString& title);
    // Pushes a page that draws its own title bar.
    QWidget* pushBare(QWidget* page);
    // Closes the topmost page; false when there is none.
    bool pop();

    int count() const;
    // What covers the host on top (the page's frame with its title bar, or the bare page).
    QWidget* top() const;
    // Raises the pushed pages in their order above everything else of the host.
    void raiseAll();

signals:
    // The last page was popped.
    void emptied();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* cover(QWidget* page, QWidget* shown);
    void prune();

    QWidget* m_host;
    double m_scale = 0;
    std::vector<QPointer<QWidget>> m_pushed;
};

} // namespace welmora

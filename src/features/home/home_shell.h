#pragma once

#include "customer_service_link.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace welmora {

class PageStack;
class SettingsStore;
class TitleBar;
class Toast;

// The frame of the main window after login: a title bar, one working page (the calculator or the
// history, made anew by its factory each time it is shown), two round buttons for customer service and
// the manual in a narrow rail of their own at the right of the page, and the pages pushed over it (the
// manual, the order history). Which working page was shown last is kept under
// "ui.homeShell.showHistory" and shown again at the next start.
class HomeShell : public QWidget
{
    Q_OBJECT

public:
    // Makes a working page; the shell owns it. Pages call back into the shell (setShowHistory) to switch.
    using PageFactory = std::function<QWidget*(HomeShell&)>;

    HomeShell(SettingsStore& settings, PageFactory formulaFactory, PageFactory historyFactory,
              QWidget* parent = nullptr);
    ~HomeShell() override;

    // The manual pushed by its button; by default ManualPage.
    void setManualFactory(std::function<QWidget*()> factory) { m_manualFactory = std::move(factory); }
    // How the customer-service button opens its link (tests answer without a browser).
    void setLinkOpener(support::LinkOpener opener) { m_linkOpener = std::move(opener); }

    bool showHistory() const { return m_showHistory; }
    // Shows the history (true) or the calculator (false) and remembers the choice.
    void setShowHistory(bool value);
    // The title bar's back arrow: from the history back to the calculator; on the calculator the
    // topmost pushed page closes.
    void goBack();

    // Pushes a full page over the shell, under a title bar with `title` and a back arrow. A `StackPage`
    // is also popped when it emits backRequested().
    void pushPage(QWidget* page, const QString& title = QString());
    // Pushes a page that draws its own title bar (the black image preview); otherwise as pushPage.
    void pushBarePage(QWidget* page);
    // Closes the topmost pushed page; false when there is none.
    bool popPage();
    int pushedPageCount() const;
    QWidget* topPushedPage() const;

    void openManual();
    void openCustomerService();

    QWidget* currentPage() const { return m_page; }
    TitleBar* titleBar() const { return m_titleBar; }
    QToolButton* backButton() const { return m_backButton; }
    QLabel* titleLabel() const { return m_title; }
    // The column at the right of the working page that holds the two round buttons.
    QWidget* buttonRail() const { return m_rail; }
    QToolButton* customerServiceButton() const { return m_serviceButton; }
    QToolButton* manualButton() const { return m_manualButton; }
    Toast* toast() const { return m_toast; }
    double scale() const { return m_scale; }
    // The rail's margin around the buttons, in units of s.
    static constexpr double kRailMargin = 8;

signals:
    void pageChanged(bool showHistory);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPage(bool history);
    void applyScale(double s);
    void placeFloatingButtons();

    SettingsStore& m_settings;
    PageFactory m_formulaFactory;
    PageFactory m_historyFactory;
    std::function<QWidget*()> m_manualFactory;
    support::LinkOpener m_linkOpener;
    bool m_showHistory = false;
    double m_scale = 0;

    TitleBar* m_titleBar;
    QToolButton* m_backButton;
    QLabel* m_title;
    QWidget* m_body;
    QWidget* m_rail;
    QPointer<QWidget> m_page;
    QToolButton* m_serviceButton;
    QToolButton* m_manualButton;
    Toast* m_toast;
    PageStack* m_stack;
};

} // namespace welmora

#pragma once

#include <QPointer>
#include <QWidget>

namespace welmora {

class ModalWindowService;

// Wraps the main page. While a child window holds the main window blocked, a transparent shield above
// the page takes every mouse and wheel event, key input and focus cannot reach the page, and the page
// still looks exactly as before (nothing is greyed or dimmed).
class ModalBlockOverlay : public QWidget
{
    Q_OBJECT
public:
    ModalBlockOverlay(QWidget* page, ModalWindowService* service, QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }
    bool isBlocking() const { return m_blocking; }
    void setBlocking(bool blocking);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInsidePage(QObject* object) const;

    QWidget* m_page;
    QWidget* m_shield;
    QPointer<QWidget> m_focusBeforeBlock;
    bool m_blocking = false;
};

} // namespace welmora

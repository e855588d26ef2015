#pragma once

#include <QWidget>

namespace welmora {

class ModalBlockOverlay;
class ModalWindowService;
class Toast;

// The root of the main window: the home page inside the block overlay that keeps it inert while a
// child window is open.
class QuendraApp : public QWidget
{
    Q_OBJECT
public:
    QuendraApp(QWidget* homePage, ModalWindowService* service, QWidget* parent = nullptr);

    ModalBlockOverlay* overlay() const { return m_overlay; }
    Toast* toast() const { return m_toast; }

private:
    ModalBlockOverlay* m_overlay;
    Toast* m_toast = nullptr;
};

} // namespace welmora

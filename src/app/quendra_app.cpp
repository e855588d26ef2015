#include "quendra_app.h"

#include "modal_block_overlay.h"
#include "services/modal_window_service.h"
#include "widgets/toast.h"

#include <QVBoxLayout>

namespace welmora {

QuendraApp::QuendraApp(QWidget* homePage, ModalWindowService* service, QWidget* parent)
    : QWidget(parent), m_overlay(new ModalBlockOverlay(homePage, service, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_overlay);
    // A child window that could not be opened is told here, over whatever page is showing.
    m_toast = new Toast(this);
    if (service)
        connect(service, &ModalWindowService::openFailed, m_toast, [this](const QString& message) {
            m_toast->showMessage({Severity::Notice, message.toStdString()});
        });
}

} // namespace welmora

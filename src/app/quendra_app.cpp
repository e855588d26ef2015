#include "quendra_app.h"

#include "modal_block_overlay.h"

#include <QVBoxLayout>

namespace welmora {

QuendraApp::QuendraApp(QWidget* homePage, ModalWindowService* service, QWidget* parent)
    : QWidget(parent), m_overlay(new ModalBlockOverlay(homePage, service, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_overlay);
}

} // namespace welmora

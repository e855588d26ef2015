#pragma once

#include <QString>
#include <QUrl>

namespace welmora {

// The customer-service chat page: $WELMORA_SUPPORT_URL when set, otherwise the address the build was
// configured with (CMake cache variable WELMORA_SUPPORT_URL).
QString customerServiceLinkText();
QUrl customerServiceLink();

// Opens the chat page in the browser; false when the desktop could not open it.
bool openCustomerServiceLink();

} // namespace welmora

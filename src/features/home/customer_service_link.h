#pragma once

#include <QUrl>
#include <functional>

namespace welmora::support {

// The customer-service chat page: $WELMORA_SUPPORT_URL when set, otherwise the address the build was
// configured with (CMake cache variable WELMORA_SUPPORT_URL).
QUrl customerServiceLink();

// Asks the desktop to open a link; true when it could.
using LinkOpener = std::function<bool(const QUrl&)>;
LinkOpener desktopLinkOpener();

// Opens the chat page: first the platform's default way, then, if that fails, the external browser.
// On the desktop both are the same request, so `opener` serves for both attempts.
bool openCustomerServiceLink(const LinkOpener& opener = desktopLinkOpener());

} // namespace welmora::support

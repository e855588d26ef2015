#include "support_link.h"

#include <QDesktopServices>

#ifndef WELMORA_SUPPORT_URL
#define WELMORA_SUPPORT_URL "https://support.welmora.example/chat"
#endif

namespace welmora {

QUrl customerServiceLink()
{
    const QString fromEnvironment = qEnvironmentVariable("WELMORA_SUPPORT_URL").trimmed();
    return QUrl(fromEnvironment.isEmpty() ? QStringLiteral(WELMORA_SUPPORT_URL) : fromEnvironment);
}

bool openCustomerServiceLink()
{
    const QUrl link = customerServiceLink();
    if (!link.isValid() || link.isEmpty())
        return false;
    // The desktop has one way to open a link: the default browser. A second attempt would ask the same.
    return QDesktopServices::openUrl(link);
}

} // namespace welmora

#include "support_link.h"

#include <QDesktopServices>

#ifndef WELMORA_SUPPORT_URL
#error "WELMORA_SUPPORT_URL is set by the build from cmake/deployment.cmake"
#endif

namespace welmora {

QString customerServiceLinkText()
{
    const QString fromEnvironment = qEnvironmentVariable("WELMORA_SUPPORT_URL").trimmed();
    return fromEnvironment.isEmpty() ? QStringLiteral(WELMORA_SUPPORT_URL) : fromEnvironment;
}

QUrl customerServiceLink()
{
    return QUrl(customerServiceLinkText());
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

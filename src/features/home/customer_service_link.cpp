/*
 * Works out the support address afresh on each call, an environment value of only blanks counting
 * as unset, and hands it to a replaceable opener.
 */
#include "customer_service_link.h"

#include <QDesktopServices>

#ifndef WELMORA_SUPPORT_URL
#error "WELMORA_SUPPORT_URL is set by the build from cmake/deployment.cmake"
#endif

namespace welmora::support {

QUrl customerServiceLink()
{
    const QString fromEnvironment = qEnvironmentVariable("WELMORA_SUPPORT_URL").trimmed();
    return QUrl(fromEnvironment.isEmpty() ? QStringLiteral(WELMORA_SUPPORT_URL) : fromEnvironment);
}

LinkOpener desktopLinkOpener()
{
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool openCustomerServiceLink(const LinkOpener& opener)
{
    const QUrl link = customerServiceLink();
    // Calling an empty std::function would throw, so it counts as a failure to open.
    if (!opener || !link.isValid() || link.isEmpty())
        return false;
    if (opener(link))
        return true;
    return opener(link);
}

} // namespace welmora::support

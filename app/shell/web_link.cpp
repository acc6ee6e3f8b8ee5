/*
 * Decides which addresses count as web links, and puts both writing a link into HTML and opening
 * one behind that same test.
 */
#include "shell/web_link.h"

#include <QDesktopServices>
#include <QUrl>

namespace app {

bool isWebLink(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// Blanks around the address are removed before the test. Escaping turns "&" into "&amp;" and also
// covers quotes, so the address cannot end the attribute early.
QString webLinkAttribute(const std::string& address) {
    const QString link = QString::fromStdString(address).trimmed();
    return isWebLink(link) ? link.toHtmlEscaped() : QString();
}

void openWebLink(const QString& link) {
    // Parsed in the same strict mode as the test, so the address opened is the one that passed.
    if (isWebLink(link))
        QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}

} // namespace app

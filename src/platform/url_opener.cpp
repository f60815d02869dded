/*
 * Parses the address strictly and passes it to the desktop only if it is valid.
 */
#include "url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace scrubline {

bool openInBrowser(const std::string &address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace scrubline

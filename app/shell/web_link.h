#pragma once

#include <string>

#include <QString>

namespace app {

// An absolute http or https address with a host: the only links handed to the browser.
bool isWebLink(const QString& link);

// The address ready for an href attribute (escaped, quotes included), or empty when it is no
// web link.
QString webLinkAttribute(const std::string& address);

// Opens a web link in the system's browser; anything else (file:, smb:, ...) is ignored.
void openWebLink(const QString& link);

} // namespace app

/*
 * Finds the server's address: the environment variable first, then the configuration file in the
 * data folder. The chosen text loses its trailing slashes, and an address on a reserved host comes
 * back empty, just as when none is set.
 */
#include "shell/server/server_address.h"

#include <cstdlib>

#include <QFile>
#include <QString>
#include <QUrl>

namespace app {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string withoutTrailingSlash(std::string address) {
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

// Anything beyond a few lines is not a configuration file of ours.
constexpr qint64 confReadLimit = 16 * 1024;

} // namespace

// The last "server" line wins, even when its value is empty. Only the first '=' divides a line, so
// "server = a=b" gives "a=b".
std::string serverFromConf(const std::string& text) {
    std::string found;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        const auto eq = line.find('=');
        if (eq != std::string::npos && trimmed(line.substr(0, eq)) == "server")
            found = trimmed(line.substr(eq + 1));
    }
    return found;
}

bool isReservedAddress(const std::string& address) {
    const QString host = QUrl(QString::fromStdString(address)).host().toLower();
    // The dot in ".invalid" keeps a host such as "notinvalid" from matching.
    return host == QStringLiteral("invalid") || host.endsWith(QStringLiteral(".invalid"));
}

std::string configuredServer(const std::string& dataFolder) {
    std::string address;
    if (const char* set = std::getenv(serverVariable))
        address = trimmed(set);
    // A variable that is unset or blank falls through to the file; without a data folder the file
    // is not looked for.
    if (address.empty() && !dataFolder.empty()) {
        QFile conf(QString::fromStdString(dataFolder + "/" + serverConfFile));
        if (conf.open(QIODevice::ReadOnly))
            address = serverFromConf(conf.read(confReadLimit).toStdString());
    }
    address = withoutTrailingSlash(address);
    return isReservedAddress(address) ? std::string() : address;
}

} // namespace app

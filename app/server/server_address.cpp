/*
 * Looks up the class server's address, the environment variable first and then server.conf in the
 * data folder. Either is trimmed, then loses its trailing slashes and is checked against the
 * reserved domain. An empty string means no server all the way through, so a file that won't open
 * needs no error of its own.
 */
#include "server/server_address.h"

#include <cstdlib>

#include <QFile>
#include <QString>
#include <QUrl>

#include "core/text_util.h"

namespace app {
namespace {

std::string withoutTrailingSlash(std::string address) {
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

// Anything beyond a few lines is not a configuration file of ours.
constexpr qint64 confReadLimit = 16 * 1024;

} // namespace

std::string serverFromConf(const std::string& text) {
    std::string found;
    for (const std::string& raw : fl::split(text, '\n')) {
        const std::string line = fl::trim(raw);
        if (line.empty() || line.front() == '#')
            continue;
        // Splits at the first '=', so later ones stay in the value: "server = a=b" gives "a=b".
        const auto eq = line.find('=');
        if (eq != std::string::npos && fl::trim(line.substr(0, eq)) == "server")
            found = fl::trim(line.substr(eq + 1));
    }
    return found;
}

bool isReservedAddress(const std::string& address) {
    const QString host = QUrl(QString::fromStdString(address)).host().toLower();
    return host == QStringLiteral("invalid") || host.endsWith(QStringLiteral(".invalid"));
}

std::string configuredServer(const std::string& dataFolder) {
    std::string address;
    if (const char* set = std::getenv(serverVariable))
        address = fl::trim(set);
    // A blank variable falls through to the file; a reserved address in it does not, and ends as
    // none.
    if (address.empty() && !dataFolder.empty()) {
        QFile conf(QString::fromStdString(dataFolder + "/" + serverConfFile));
        if (conf.open(QIODevice::ReadOnly))
            address = serverFromConf(conf.read(confReadLimit).toStdString());
    }
    address = withoutTrailingSlash(address);
    return isReservedAddress(address) ? std::string() : address;
}

} // namespace app

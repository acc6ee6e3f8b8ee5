/*
 * Builds an identifier by hashing the machine id and host name behind a fixed prefix. Nothing is
 * cached: each call reads both again, so a changed host name gives another id. A part that cannot
 * be read counts as empty and does not stop the hash.
 */
#include "server/computer_id.h"

#include <unistd.h>

#include <fstream>

#include <QByteArray>
#include <QCryptographicHash>

namespace app {
namespace {

std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    // getline() removes only the line feed.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A plain char may be negative, and so would be the index. Byte 0xa7 gives "a", then "7".
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 0x0f];
    }
    return out;
}

std::string computerIdFrom(const std::string& machineId, const std::string& hostName) {
    const std::string joined = "qiwutazembr|" + machineId + "|" + hostName;
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(joined.data(), static_cast<qsizetype>(joined.size())),
                                 QCryptographicHash::Sha256);
    if (digest.size() != 32)
        return "unknown";
    // 32 bytes make 64 digits, of which the first half is kept.
    return toHex(std::string_view(digest.constData(), static_cast<std::size_t>(digest.size())))
        .substr(0, 32);
}

std::string readMachineId() {
    std::string id = firstLine("/etc/machine-id");
    if (id.empty())
        id = firstLine("/var/lib/dbus/machine-id");
    return id;
}

std::string readHostName() {
    char name[256] = {};
    // The last byte stays zero, because a cut-off name may come without a terminator.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return std::string(name);
}

std::string computerId() {
    return computerIdFrom(readMachineId(), readHostName());
}

} // namespace app

/*
 * Wraps the POSIX file calls so that a read, write or flush interrupted by a signal is tried again
 * instead of failing. A write goes through writeAll and fsyncRetrying into a temporary file beside
 * the target, which is renamed over it only once flushed and closed; syncFolder comes last.
 */
#include "core/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fl {

namespace {

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than asked: if 4 of 10 are taken, the next round starts at
        // byte 4 with 6 left.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool fsyncRetrying(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a" the part before the slash is empty, so the root folder is named outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable; some file systems cannot sync a folder and say so.
bool syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // errno is read here, before close can change it.
    bool ok = fsyncRetrying(fd) || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

} // namespace

bool readTextFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string text;
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false; // a folder, or an I/O error
            break;
        }
    }
    ::close(fd);
    // out keeps its old content when reading fails partway.
    if (ok)
        out = std::move(text);
    return ok;
}

bool writeFileAtomic(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, text) && fsyncRetrying(fd);
    // close stands first so that it runs even after a failed write; its own error also stops the
    // rename.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return syncFolder(folderOf(path));
}

} // namespace fl

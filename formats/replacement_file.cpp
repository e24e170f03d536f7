#include "formats/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct Target {
    std::string path;  // symbolic links resolved
    bool exists = false;
    bool regular = false;
    mode_t mode = 0;
};

// Resolves `target`; an error number when it cannot be a file to write.
int resolve(const std::string& target, Target& resolved) {
    if (target.empty()) {
        return ENOENT;
    }
    resolved.path = target;
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return errno;
        }
        // A dangling link, or nothing yet: the name itself is created.
        return 0;
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    resolved.exists = true;
    resolved.regular = S_ISREG(info.st_mode);
    resolved.mode = info.st_mode & 07777;
    char real[PATH_MAX];
    if (::realpath(target.c_str(), real) == nullptr) {
        return errno;
    }
    resolved.path = real;
    return 0;
}

std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes an empty temporary file beside `path`; its descriptor, or -1.
int makeTemporaryBeside(const std::string& path, std::string& temporary) {
    temporary = directoryOf(path) + "/." + baseNameOf(path) + ".XXXXXX";
    std::vector<char> pattern(temporary.begin(), temporary.end());
    pattern.push_back('\0');
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) {
        temporary = pattern.data();
    }
    return fd;
}

int writeAll(int fd, const std::string& contents) {
    const char* at = contents.data();
    const char* const end = at + contents.size();
    while (at < end) {
        const ssize_t written = ::write(fd, at, static_cast<std::size_t>(end - at));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        at += written;
    }
    return 0;
}

mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

int writeInPlace(const std::string& path, const std::string& contents) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = writeAll(fd, contents);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    return error != 0 ? error : closed;
}

int writeByRename(const Target& target, const std::string& contents) {
    std::string temporary;
    const int fd = makeTemporaryBeside(target.path, temporary);
    if (fd < 0) {
        return errno;
    }
    int error = ::fchmod(fd, target.exists ? target.mode : creationMode()) == 0 ? 0 : errno;
    if (error == 0) {
        error = writeAll(fd, contents);
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), target.path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
    }
    return error;
}

std::string reason(int error) {
    return error == 0 ? std::string() : std::generic_category().message(error);
}

}  // namespace

std::string whyTargetIsNotWritable(const std::string& target) {
    Target resolved;
    if (const int error = resolve(target, resolved); error != 0) {
        return reason(error);
    }
    if (resolved.exists && !resolved.regular) {
        return reason(::access(resolved.path.c_str(), W_OK) == 0 ? 0 : errno);
    }
    std::string temporary;
    const int fd = makeTemporaryBeside(resolved.path, temporary);
    if (fd < 0) {
        return reason(errno);
    }
    ::close(fd);
    ::unlink(temporary.c_str());
    return "";
}

std::string replaceFile(const std::string& target, const std::string& contents) {
    Target resolved;
    if (const int error = resolve(target, resolved); error != 0) {
        return reason(error);
    }
    return reason(resolved.exists && !resolved.regular ? writeInPlace(resolved.path, contents)
                                                       : writeByRename(resolved, contents));
}

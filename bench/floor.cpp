// The cost floor: writes a saved transcript to standard output with one
// write() per line, the flush pattern the program keeps (a flush at every
// line end). The file is mapped whole first, so loading it costs next to
// nothing and what is measured is the writing.
//   floor TRANSCRIPT
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: floor TRANSCRIPT\n", stdout);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        return 1;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size == 0) {
        return 0;
    }
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) {
        return 1;
    }
    const char* at = static_cast<const char*>(mapped);
    const char* const end = at + size;
    while (at < end) {
        const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        const char* lineEnd = newline != nullptr ? static_cast<const char*>(newline) + 1 : end;
        for (const char* part = at; part < lineEnd;) {
            const ssize_t written =
                write(STDOUT_FILENO, part, static_cast<std::size_t>(lineEnd - part));
            if (written <= 0) {
                return 1;
            }
            part += written;
        }
        at = lineEnd;
    }
    return 0;
}

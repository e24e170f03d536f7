// StdoutBuffer: the stream buffer behind std::cout in the program. It
// collects what is written and hands it to the operating system with one
// write() at every flush, which the dialogue does at every line end and
// before every read, so a person or a driving program sees each line and each
// prompt as soon as it is complete.
//
// It does what the library's file buffer would, minus the character
// conversion layers, which matter when listings of many megabytes are piped.
#ifndef MAXFLOW_APP_STDOUT_BUFFER_H
#define MAXFLOW_APP_STDOUT_BUFFER_H

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <streambuf>
#include <vector>

class StdoutBuffer : public std::streambuf {
public:
    StdoutBuffer() : pending(1 << 16) { resetPut(); }
    StdoutBuffer(const StdoutBuffer&) = delete;
    StdoutBuffer& operator=(const StdoutBuffer&) = delete;
    ~StdoutBuffer() override { writePending(); }

protected:
    int_type overflow(int_type c) override {
        if (writePending() != 0) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        std::streamsize done = 0;
        while (done < count) {
            if (pptr() == epptr() && writePending() != 0) {
                return done;
            }
            const std::streamsize room = epptr() - pptr();
            const std::streamsize part = count - done < room ? count - done : room;
            traits_type::copy(pptr(), text + done, static_cast<std::size_t>(part));
            pbump(static_cast<int>(part));
            done += part;
        }
        return done;
    }

    int sync() override { return writePending(); }

private:
    // Writes everything collected; 0 on success, -1 when output failed (the
    // unwritten rest is dropped, so a closed output never stalls the program).
    int writePending() {
        const char* at = pbase();
        const char* const end = pptr();
        while (at < end) {
            const ssize_t written = ::write(STDOUT_FILENO, at, static_cast<std::size_t>(end - at));
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                resetPut();
                return -1;
            }
            at += written;
        }
        resetPut();
        return 0;
    }

    void resetPut() { setp(pending.data(), pending.data() + pending.size()); }

    std::vector<char> pending;
};

#endif

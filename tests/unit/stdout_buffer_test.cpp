// The buffer behind standard output: what is written arrives whole and in
// order, however large one write is, and output that cannot be written ends
// the program with its message instead of being passed over.
#include "app/stdout_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <thread>

namespace {

// Everything read from `fd` until its write end is closed.
std::string drain(int fd) {
    std::string all;
    char chunk[4096];
    for (ssize_t got = 0; (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
        all.append(chunk, static_cast<std::size_t>(got));
    }
    return all;
}

TEST(StdoutBuffer, PassesOnAWriteLargerThanItselfWholeAndInOrder) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string received;
    std::thread reader([&] { received = drain(ends[0]); });
    std::string line(300000, 'x');  // several times the buffer
    for (std::size_t i = 0; i < line.size(); i += 997) {
        line[i] = static_cast<char>('a' + i % 26);
    }
    {
        StdoutBuffer buffer(ends[1]);
        std::ostream out(&buffer);
        out << "first\n" << std::flush;
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        for (int i = 0; i < 20000; ++i) {
            out << i << ' ';  // many small writes past the buffer, unflushed
        }
        out << std::endl;
    }
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    std::string expected = "first\n" + line;
    for (int i = 0; i < 20000; ++i) {
        expected += std::to_string(i) + ' ';
    }
    expected += '\n';
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
}

TEST(StdoutBufferDeathTest, OutputThatCannotBeWrittenEndsTheProgramWithStatus2) {
    EXPECT_EXIT(
        {
            const int full = ::open("/dev/full", O_WRONLY);
            StdoutBuffer buffer(full);
            std::ostream out(&buffer);
            out << "lost" << std::endl;
            std::_Exit(0);  // not reached when the write error is noticed
        },
        testing::ExitedWithCode(2), "^maxflow: write error: No space left on device\n$");
}

}  // namespace

// Redirects std::cin and std::cout for the lifetime of the object, so a test
// can feed the dialogue text and read back exactly what it printed.
#ifndef MAXFLOW_TESTS_CONSOLE_CAPTURE_H
#define MAXFLOW_TESTS_CONSOLE_CAPTURE_H

#include <iostream>
#include <sstream>
#include <string>

class ConsoleCapture {
public:
    explicit ConsoleCapture(const std::string& input = "")
        : in(input), savedIn(std::cin.rdbuf(in.rdbuf())), savedOut(std::cout.rdbuf(out.rdbuf())) {
        std::cin.clear();
    }
    ~ConsoleCapture() {
        std::cin.rdbuf(savedIn);
        std::cout.rdbuf(savedOut);
        std::cin.clear();
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string output() const { return out.str(); }
    void clearOutput() { out.str(""); }

private:
    std::istringstream in;
    std::ostringstream out;
    std::streambuf* savedIn;
    std::streambuf* savedOut;
};

#endif

#include <iostream>

#include "app/dialogue.h"
#include "app/stdout_buffer.h"

int main() {
    // Standard input keeps its own buffer; standard output goes through a
    // buffer flushed at every line end and, because standard input stays tied
    // to it, before every read.
    std::ios::sync_with_stdio(false);
    StdoutBuffer stdoutBuffer;
    std::streambuf* const original = std::cout.rdbuf(&stdoutBuffer);
    const int status = runDialogue();
    std::cout.flush();
    std::cout.rdbuf(original);
    return status;
}

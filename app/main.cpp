#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)  // defined by the headers above
#include <malloc.h>
#endif

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/run.h"
#include "app/stdout_buffer.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One heap for every thread. glibc would give each thread that allocates
    // an arena of its own, reserving 64 MiB of address space apiece, and
    // under an address-space limit (ulimit -v) fail runs the memory check let
    // through; the threads allocate little, so sharing one costs no time.
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs yet
    (void)mallopt(M_ARENA_MAX, 1);
#endif
    // Past a file-size limit (ulimit -f) a write fails with EFBIG and is
    // reported as any failed write is, instead of the program dying silently.
    (void)std::signal(SIGXFSZ, SIG_IGN);
    const CommandLine line =
        parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (line.action == CommandLine::Action::UsageError) {
        std::cerr << line.usageError << '\n' << kTryHelp << std::endl;
        return kFailedStatus;
    }
    // Standard input keeps its own buffer; standard output goes through a
    // buffer flushed at every line end and, because standard input stays tied
    // to it, before every read.
    std::ios::sync_with_stdio(false);
    StdoutBuffer stdoutBuffer;
    std::streambuf* const original = std::cout.rdbuf(&stdoutBuffer);
    int status = 0;
    if (line.action == CommandLine::Action::ShowHelp) {
        std::cout << helpText();
    } else if (line.action == CommandLine::Action::ShowVersion) {
        std::cout << versionText();
    } else {
        status = runCommandLine(line);
    }
    std::cout.flush();
    std::cout.rdbuf(original);
    return status;
}

// The real program driven over pipes the way a person types: each answer is
// sent only once its prompt has arrived, so a prompt left in a buffer until
// the program exits (or until the buffer fills) makes the run time out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/case_name.h"

namespace {

class DrivenProgram {
public:
    explicit DrivenProgram(const std::vector<std::string>& arguments) {
        int toProgram[2];
        int fromProgram[2];
        if (::pipe(toProgram) != 0 || ::pipe(fromProgram) != 0) {
            return;
        }
        pid = ::fork();
        if (pid == 0) {
            ::dup2(toProgram[0], STDIN_FILENO);
            ::dup2(fromProgram[1], STDOUT_FILENO);
            ::close(toProgram[1]);
            ::close(fromProgram[0]);
            std::vector<std::string> words{MAXFLOW_PROGRAM};
            words.insert(words.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv(words.size() + 1, nullptr);
            std::transform(words.begin(), words.end(), argv.begin(),
                           [](std::string& word) { return word.data(); });
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(toProgram[0]);
        ::close(fromProgram[1]);
        input = toProgram[1];
        output = fromProgram[0];
    }
    DrivenProgram(const DrivenProgram&) = delete;
    DrivenProgram& operator=(const DrivenProgram&) = delete;
    ~DrivenProgram() {
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        closeInput();
        if (output >= 0) {
            ::close(output);
        }
    }

    // Reads until `prompt` has arrived after everything waited for so far;
    // false when it has not within the time limit.
    bool waitFor(const std::string& prompt) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            const std::size_t at = transcript.find(prompt, waited);
            if (at != std::string::npos) {
                waited = at + prompt.size();
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{output, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0 ||
                !readSome()) {
                return false;
            }
        }
    }

    void type(const std::string& answer) const {
        const ssize_t written = ::write(input, answer.data(), answer.size());
        EXPECT_EQ(written, static_cast<ssize_t>(answer.size()));
    }

    void closeInput() {
        if (input >= 0) {
            ::close(input);
            input = -1;
        }
    }

    // Reads to the end and returns the exit status.
    int finish() {
        closeInput();
        while (readSome()) {
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& transcriptSoFar() const { return transcript; }

private:
    bool readSome() {
        char chunk[4096];
        const ssize_t got = ::read(output, chunk, sizeof chunk);
        if (got <= 0) {
            return false;
        }
        transcript.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid = -1;
    bool reaped = false;
    int input = -1;
    int output = -1;
    std::string transcript;
    std::size_t waited = 0;
};

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

const std::string kEdgePrompt = "(separated by a space, then return): ";

struct PromptCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> promptsAndAnswers;
    std::string golden;  // the whole transcript expected, in tests/golden
};

class PromptsArriveBeforeTheProgramWaits : public testing::TestWithParam<PromptCase> {};

TEST_P(PromptsArriveBeforeTheProgramWaits, AnswerByAnswer) {
    const PromptCase& c = GetParam();
    DrivenProgram program(c.arguments);
    for (const auto& [prompt, answer] : c.promptsAndAnswers) {
        ASSERT_TRUE(program.waitFor(prompt)) << "no prompt \"" << prompt << "\"; so far:\n"
                                             << program.transcriptSoFar();
        program.type(answer);
    }
    EXPECT_EQ(program.finish(), 0);
    EXPECT_EQ(program.transcriptSoFar(),
              fileText(std::string(MAXFLOW_GOLDEN_DIR) + "/" + c.golden));
}

const std::vector<std::pair<std::string, std::string>> kExampleA{
    {" How many nodes do you want in your graph(ex: 2)? ", "3\n"},
    {kEdgePrompt, "0 1 4\n"},
    {kEdgePrompt, "0 2 4\n"},
    {kEdgePrompt, "1 2 2\n"},
    {kEdgePrompt, "-1 -1 -1\n"},
    {"Please enter the id of the source vertex: \n", "0\n"},
    {"Please enter the id of the sink vertex: \n", "2\n"}};

INSTANTIATE_TEST_SUITE_P(
    Table, PromptsArriveBeforeTheProgramWaits,
    testing::Values(
        PromptCase{"ExampleA", {}, kExampleA, "example_a.out"},
        PromptCase{"ExampleAQuiet", {"--quiet"}, kExampleA, "quiet_example_a.out"},
        PromptCase{"RetryPrompts",
                   {"-q"},
                   {{" How many nodes do you want in your graph(ex: 2)? ", "4\n"},
                    {kEdgePrompt, "0 1 5\n"},
                    {kEdgePrompt, "0 1 7\n"},
                    {kEdgePrompt, "0 9 2\n"},
                    {kEdgePrompt, "x 2 3\n"},
                    {"That's not an integer - please try again: ", "1 3 4\n"},
                    {kEdgePrompt, "-1 -1 -1\n"},
                    {"Please enter the id of the source vertex: \n", "7\n"},
                    {"The source must be a vertex ID between 0 and 3 - please try again: ", "0\n"},
                    {"Please enter the id of the sink vertex: \n", "3\n"}},
                   "quiet_keeps_every_message.out"}),
    CaseName());

}  // namespace

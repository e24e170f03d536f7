#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogue.h"
#include "tests/unit/case_name.h"
#include "tests/unit/console_capture.h"

namespace {

const std::string kRetry = "That's not an integer - please try again: ";
const std::string kEnded = "\nInput ended before the dialogue was complete.\n";

// Calls the reader until it reports the end of input (or `maxReads` times)
// and records what each call returned and everything printed.
struct ReaderCase {
    const char* name;
    std::string input;
    std::vector<std::optional<int>> reads;
    std::string output;
};

class IntegerInput : public testing::TestWithParam<ReaderCase> {};

TEST_P(IntegerInput, ReadsRetriesAndNoticesTheEnd) {
    const ReaderCase& c = GetParam();
    ConsoleCapture console(c.input);
    std::vector<std::optional<int>> reads;
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
        reads.push_back(getIntegerInput());
    }
    EXPECT_EQ(reads, c.reads);
    EXPECT_EQ(console.output(), c.output);
}

using std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Table, IntegerInput,
    testing::Values(
        ReaderCase{"NumberAtTheVeryEndIsAGoodRead", "42", {42, nullopt}, kEnded},
        ReaderCase{"NumbersSpreadOverLines", "  1\n\n-7\t3\n", {1, -7, 3, nullopt}, kEnded},
        ReaderCase{"WordDiscardsTheRestOfItsLine", "x 5 6\n7\n", {7, nullopt}, kRetry + kEnded},
        ReaderCase{"ManyWordsOnOneLineGiveOneRetry", "a b c\n8", {8}, kRetry},
        ReaderCase{"DigitsThenLettersYieldTheDigitsFirst", "12abc 9\n5", {12, 5}, kRetry},
        ReaderCase{"FractionYieldsItsWholePart", "2.5\n3", {2, 3}, kRetry},
        ReaderCase{"TenDigitNumberIsRefused", "9999999999 4\n6", {6}, kRetry},
        ReaderCase{
            "ThirtyTwoBitLimitsAreAccepted", "2147483647 -2147483648", {INT_MAX, INT_MIN}, ""},
        ReaderCase{
            "JustPastTheLimitsIsRefused", "2147483648\n-2147483649\n0", {0}, kRetry + kRetry},
        ReaderCase{"WordThenEndGetsOneRetryThenTheEnd", "word", {nullopt}, kRetry + kEnded},
        ReaderCase{"EmptyInputEndsAtOnce", "", {nullopt}, kEnded},
        ReaderCase{
            "NulAndControlBytesAreNotIntegers", std::string("\0\x01\xff 3\n4", 7), {4}, kRetry},
        ReaderCase{
            "MillionDigitsAreOneRefusedNumber", std::string(1000000, '7') + " 1\n2", {2}, kRetry}),
    CaseName());

}  // namespace

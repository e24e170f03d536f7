#include "formats/dimacs_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <streambuf>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

// The input split into lines, read through the stream buffer a block at a
// time. A line is a view into the buffer, valid until the next call.
//
// Reads go after what is already there. Only when little room is left at the
// end is the unfinished line moved to the front, and the buffer doubled on
// the way until it reaches its full size, which has room for a whole block
// after the longest line allowed. So a short input costs little, a long one
// is read in large blocks, and a byte is moved at most a few times even when
// the stream hands out a byte per read.
class LineSource {
public:
    explicit LineSource(std::streambuf* source)
        : input(source), buffer(new char[kFirstBufferBytes]), capacity(kFirstBufferBytes) {}

    enum class Next { line, tooLong, end };

    // The next line, without its '\n' (nor a '\r' before it), in `line`.
    Next next(std::string_view& line) {
        for (;;) {
            const char* const data = buffer.get();
            const void* const newline = std::memchr(data + searchFrom, '\n', filled - searchFrom);
            if (newline != nullptr) {
                const auto end = static_cast<std::size_t>(static_cast<const char*>(newline) - data);
                return take(end, end + 1, line);
            }
            // One byte more may still be the '\r' of a CRLF line end.
            if (filled - start > kDimacsMaxLineBytes + 1) {
                ++lineCount;
                return Next::tooLong;
            }
            if (ended) {
                return start == filled ? Next::end : take(filled, filled, line);
            }
            refill();
        }
    }

    // The number of the line last returned: lines start at 1.
    long long lineNumber() const { return lineCount; }

private:
    static constexpr std::size_t kFirstBufferBytes = std::size_t{1} << 16;
    static constexpr std::size_t kLeastRead = std::size_t{1} << 12;
    static constexpr std::size_t kFullBufferBytes =
        kDimacsMaxLineBytes + 1 + (std::size_t{1} << 20);

    Next take(std::size_t end, std::size_t next, std::string_view& line) {
        ++lineCount;
        line = std::string_view(buffer.get() + start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() > kDimacsMaxLineBytes) {
            return Next::tooLong;
        }
        start = next;
        searchFrom = next;
        return Next::line;
    }

    // Makes room if little is left at the end, then reads what fits there.
    // The unfinished line is at most the longest line allowed plus a '\r'
    // and at most the old capacity, so the room made is always enough.
    void refill() {
        if (capacity - filled < kLeastRead) {
            const std::size_t kept = filled - start;
            if (capacity < kFullBufferBytes) {
                capacity = std::min(2 * capacity, kFullBufferBytes);
                std::unique_ptr<char[]> grown(new char[capacity]);
                std::memcpy(grown.get(), buffer.get() + start, kept);
                buffer = std::move(grown);
            } else {
                std::memmove(buffer.get(), buffer.get() + start, kept);
            }
            start = 0;
            filled = kept;
        }
        searchFrom = filled;
        const auto room = static_cast<std::streamsize>(capacity - filled);
        const std::streamsize got =
            input == nullptr ? 0 : input->sgetn(buffer.get() + filled, room);
        if (got <= 0) {
            ended = true;
        } else {
            filled += static_cast<std::size_t>(got);
        }
    }

    std::streambuf* input;
    std::unique_ptr<char[]> buffer;  // `capacity` bytes, the first `filled` read
    std::size_t capacity;
    std::size_t start = 0;       // first byte of the current line
    std::size_t searchFrom = 0;  // from start up to here there is no '\n'
    std::size_t filled = 0;
    bool ended = false;
    long long lineCount = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits a line at blanks into at most fields.size() fields and returns how
// many there are, fields.size() + 1 meaning "more than fit".
template <std::size_t N>
std::size_t splitFields(std::string_view line, std::array<std::string_view, N>& fields) {
    std::size_t count = 0;
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            return count;
        }
        if (count == N) {
            return N + 1;
        }
        const std::size_t begin = at;
        while (at < line.size() && !isBlank(line[at])) {
            ++at;
        }
        fields[count++] = line.substr(begin, at - begin);
    }
}

// A field read as a number: whole when std::from_chars takes all of it as an
// int, pastInt when it is all digits (after an optional '-') but the value
// does not fit in 32 bits.
struct FieldNumber {
    enum class Kind { whole, pastInt, notNumber } kind;
    int value;
};

FieldNumber readNumber(std::string_view field) {
    int value = 0;
    const char* const end = field.data() + field.size();
    const std::from_chars_result parsed = std::from_chars(field.data(), end, value);
    if (parsed.ptr != end) {
        return {FieldNumber::Kind::notNumber, 0};
    }
    if (parsed.ec == std::errc::result_out_of_range) {
        return {FieldNumber::Kind::pastInt, 0};
    }
    if (parsed.ec != std::errc()) {
        return {FieldNumber::Kind::notNumber, 0};
    }
    return {FieldNumber::Kind::whole, value};
}

// A number's text for a message, shortened when it is too long to read.
std::string shown(std::string_view number) {
    constexpr std::size_t kShownDigits = 24;
    if (number.size() <= kShownDigits) {
        return std::string(number);
    }
    return std::string(number.substr(0, kShownDigits)) + "...";
}

std::string rangeText(int low, int high) {
    return std::to_string(low) + ".." + std::to_string(high);
}

// Reads one problem line by line, stopping at the first fault. Repeated arc
// pairs are looked for once all arcs are in (see repeatedPairError).
class ProblemReader {
public:
    explicit ProblemReader(std::istream& in) : lines(in.rdbuf()) {}

    DimacsReadResult read() {
        if (readLines()) {
            checkComplete();
        }
        // A repeated pair is found only now. It comes before a fault the pass
        // stopped at, whose line stored no arc, and before a fault of the end
        // of the input, which comes after every line.
        repeatedPairError();
        DimacsReadResult result;
        if (error.message.empty()) {
            result.problem = std::move(problem);
        } else {
            result.error = std::move(error);
        }
        return result;
    }

private:
    bool readLines() {
        std::string_view line;
        for (;;) {
            switch (lines.next(line)) {
                case LineSource::Next::end:
                    return true;
                case LineSource::Next::tooLong:
                    return fail("line is longer than " + std::to_string(kDimacsMaxLineBytes) +
                                " bytes");
                case LineSource::Next::line:
                    if (!readLine(line)) {
                        return false;
                    }
                    break;
            }
        }
    }

    bool readLine(std::string_view line) {
        if (line.find('\0') != std::string_view::npos) {
            return fail("line holds a NUL byte");
        }
        std::size_t first = 0;
        while (first < line.size() && isBlank(line[first])) {
            ++first;
        }
        if (first == line.size()) {
            return true;
        }
        if (first + 1 < line.size() && !isBlank(line[first + 1])) {
            return unknownDesignator();
        }
        switch (line[first]) {
            case 'c':
                return true;
            case 'p':
                return readProblemLine(line.substr(first + 1));
            case 'n':
                return readNodeLine(line.substr(first + 1));
            case 'a':
                return readArcLine(line.substr(first + 1));
            default:
                return unknownDesignator();
        }
    }

    bool unknownDesignator() {
        return fail("unknown line designator, expected c, p, n or a as the first field");
    }

    // `rest` is everything after the designator, here and below.
    bool readProblemLine(std::string_view rest) {
        if (problemLine != 0) {
            return fail("repeated problem line, the first is on line " +
                        std::to_string(problemLine));
        }
        std::array<std::string_view, 3> fields;
        if (splitFields(rest, fields) != fields.size()) {
            return fail("malformed problem line, expected p max NODES ARCS");
        }
        if (fields[0] != "max") {
            return fail("problem type is not max");
        }
        if (!readCount(fields[1], "node count", kDimacsMinNodes, kDimacsMaxNodes, problem.nodes) ||
            !readCount(fields[2], "arc count", 0, kDimacsMaxArcs, problem.arcCount)) {
            return false;
        }
        problemLine = lines.lineNumber();
        constexpr int kMostReservedArcs = 1 << 20;
        problem.arcs.reserve(
            static_cast<std::size_t>(std::min(problem.arcCount, kMostReservedArcs)));
        return true;
    }

    bool readNodeLine(std::string_view rest) {
        if (problemLine == 0) {
            return fail("node line before the problem line");
        }
        if (!problem.arcs.empty()) {
            return fail("node line after the first arc line");
        }
        std::array<std::string_view, 2> fields;
        if (splitFields(rest, fields) != fields.size()) {
            return fail("malformed node line, expected n ID s or n ID t");
        }
        int id = 0;
        if (!readId(fields[0], "node id", id)) {
            return false;
        }
        const bool isSource = fields[1] == "s";
        if (!isSource && fields[1] != "t") {
            return fail("node role is neither s nor t");
        }
        long long& roleLine = isSource ? sourceLine : sinkLine;
        if (roleLine != 0) {
            return fail(std::string(isSource ? "repeated source" : "repeated sink") +
                        " node line, the first is on line " + std::to_string(roleLine));
        }
        const long long otherLine = isSource ? sinkLine : sourceLine;
        const int other = isSource ? problem.sink : problem.source;
        if (otherLine != 0 && other == id) {
            return fail("source and sink are the same node " + std::to_string(id));
        }
        roleLine = lines.lineNumber();
        (isSource ? problem.source : problem.sink) = id;
        return true;
    }

    bool readArcLine(std::string_view rest) {
        if (problemLine == 0) {
            return fail("arc line before the problem line");
        }
        if (sourceLine == 0) {
            return fail("arc line before the source node line");
        }
        if (sinkLine == 0) {
            return fail("arc line before the sink node line");
        }
        if (problem.arcs.size() == static_cast<std::size_t>(problem.arcCount)) {
            return fail("more arc lines than the " + std::to_string(problem.arcCount) +
                        " the problem line announces");
        }
        std::array<std::string_view, 3> fields;
        if (splitFields(rest, fields) != fields.size()) {
            return fail("malformed arc line, expected a TAIL HEAD CAPACITY");
        }
        DimacsArc arc{0, 0, 0};
        if (!readId(fields[0], "arc tail", arc.tail) || !readId(fields[1], "arc head", arc.head) ||
            !readCapacity(fields[2], arc.capacity)) {
            return false;
        }
        if (arc.tail == arc.head) {
            return fail("arc " + std::to_string(arc.tail) + " -> " + std::to_string(arc.head) +
                        " is a self-loop");
        }
        noteArcLine();
        problem.arcs.push_back(arc);
        return true;
    }

    bool checkComplete() {
        if (problemLine == 0) {
            return failAtEnd("no problem line");
        }
        if (sourceLine == 0) {
            return failAtEnd("no source node line (n ID s)");
        }
        if (sinkLine == 0) {
            return failAtEnd("no sink node line (n ID t)");
        }
        if (problem.arcs.size() != static_cast<std::size_t>(problem.arcCount)) {
            return failAtEnd("expected " + std::to_string(problem.arcCount) + " arc lines, found " +
                             std::to_string(problem.arcs.size()));
        }
        return true;
    }

    bool readCount(std::string_view field, const char* what, int low, int high, int& count) {
        const FieldNumber number = readNumber(field);
        if (number.kind == FieldNumber::Kind::notNumber) {
            return fail(std::string(what) + " is not a whole number");
        }
        if (number.kind == FieldNumber::Kind::pastInt || number.value < low ||
            number.value > high) {
            return fail(std::string(what) + " " + shown(field) + " is out of range " +
                        rangeText(low, high));
        }
        count = number.value;
        return true;
    }

    bool readId(std::string_view field, const char* what, int& id) {
        const FieldNumber number = readNumber(field);
        if (number.kind == FieldNumber::Kind::notNumber) {
            return fail(std::string(what) + " is not a whole number");
        }
        if (number.kind == FieldNumber::Kind::pastInt || number.value < 1 ||
            number.value > problem.nodes) {
            return fail("node id " + shown(field) + " is out of range " +
                        rangeText(1, problem.nodes));
        }
        id = number.value;
        return true;
    }

    bool readCapacity(std::string_view field, int& capacity) {
        const FieldNumber number = readNumber(field);
        if (number.kind == FieldNumber::Kind::notNumber) {
            return fail("arc capacity is not a whole number");
        }
        if (field.front() == '-' &&
            (number.kind == FieldNumber::Kind::pastInt || number.value < 0)) {
            return fail("arc capacity " + shown(field) + " is negative");
        }
        if (number.kind == FieldNumber::Kind::pastInt) {
            return fail("arc capacity " + shown(field) + " is out of range " +
                        rangeText(0, kDimacsMaxCapacity));
        }
        capacity = number.value;
        return true;
    }

    // Keeps the line of every arc findable without storing one per arc: arc
    // lines mostly follow each other, so only the arcs after a gap are noted.
    void noteArcLine() {
        const long long line = lines.lineNumber();
        const std::size_t index = problem.arcs.size();
        if (arcRuns.empty() ||
            arcRuns.back().second + static_cast<long long>(index - arcRuns.back().first) != line) {
            arcRuns.emplace_back(index, line);
        }
    }

    long long lineOfArc(std::size_t index) const {
        const auto run = std::prev(
            std::upper_bound(arcRuns.begin(), arcRuns.end(), index,
                             [](std::size_t value, const std::pair<std::size_t, long long>& entry) {
                                 return value < entry.first;
                             }));
        return run->second + static_cast<long long>(index - run->first);
    }

    // Sorts one key per arc, (tail, head, arc index) packed into 64 bits, so
    // that equal pairs end up side by side in file order; the earliest arc
    // that repeats a pair is the error, unless the pass stopped earlier.
    void repeatedPairError() {
        constexpr int kIndexBits = 24;
        constexpr int kIdBits = 20;
        static_assert(kDimacsMaxArcs <= (1 << kIndexBits), "arc indices fit in their bits");
        static_assert(kDimacsMaxNodes < (1 << kIdBits), "ids fit in their bits");
        static_assert(2 * kIdBits + kIndexBits <= 64, "a key fits in 64 bits");
        const std::vector<DimacsArc>& arcs = problem.arcs;
        if (arcs.size() < 2) {
            return;
        }
        std::vector<std::uint64_t> keys;
        keys.reserve(arcs.size());
        for (std::size_t i = 0; i < arcs.size(); ++i) {
            keys.push_back(static_cast<std::uint64_t>(arcs[i].tail) << (kIdBits + kIndexBits) |
                           static_cast<std::uint64_t>(arcs[i].head) << kIndexBits | i);
        }
        std::sort(keys.begin(), keys.end());
        constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;
        std::size_t repeat = std::numeric_limits<std::size_t>::max();
        std::size_t original = 0;
        for (std::size_t k = 1; k < keys.size(); ++k) {
            if ((keys[k] >> kIndexBits) == (keys[k - 1] >> kIndexBits) &&
                (keys[k] & kIndexMask) < repeat) {
                repeat = static_cast<std::size_t>(keys[k] & kIndexMask);
                original = static_cast<std::size_t>(keys[k - 1] & kIndexMask);
            }
        }
        if (repeat == std::numeric_limits<std::size_t>::max()) {
            return;
        }
        const long long line = lineOfArc(repeat);
        if (!error.message.empty() && error.line < line) {
            return;
        }
        error.line = line;
        error.message = "arc " + std::to_string(arcs[repeat].tail) + " -> " +
                        std::to_string(arcs[repeat].head) + " repeats the arc on line " +
                        std::to_string(lineOfArc(original));
    }

    bool fail(std::string message) {
        error.line = lines.lineNumber();
        error.message = std::move(message);
        return false;
    }

    bool failAtEnd(std::string message) {
        error.line = std::max(lines.lineNumber(), 1LL);
        error.message = std::move(message);
        return false;
    }

    LineSource lines;
    DimacsProblem problem;
    DimacsError error;
    long long problemLine = 0;  // 0 until the problem line is read; likewise below
    long long sourceLine = 0;
    long long sinkLine = 0;
    // (arc index, line) for each arc whose line does not follow its predecessor's
    std::vector<std::pair<std::size_t, long long>> arcRuns;
};

}  // namespace

DimacsReadResult readDimacsProblem(std::istream& in) { return ProblemReader(in).read(); }

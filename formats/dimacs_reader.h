// readDimacsProblem: a strict reader of DIMACS maximum-flow problems. It
// returns the whole problem or, for a file with any fault, only the first
// fault in file order, with its line number; nothing is solved from half a
// file.
//
// The text read, one line at a time (a line ends at '\n'; a '\r' just before
// it is dropped, so CRLF files read as LF files; a last line needs no '\n'):
//   c ANY TEXT       a comment, anywhere
//   p max NODES ARCS exactly once, before any n or a line;
//                    NODES in 2..1000000, ARCS in 0..10000000
//   n ID s           the source, exactly once, before the first a line
//   n ID t           the sink, likewise; it differs from the source
//   a TAIL HEAD CAP  exactly ARCS of them; CAP in 0..2147483647
// The designator is the first field (blanks may come before it) and a single
// character; fields are separated by spaces and tabs, and lines holding only
// those are ignored. Ids are 1..NODES. A number is what std::from_chars takes
// whole as a 32-bit int: "+5", "5x", "1e3" and "5.0" are not numbers.
// Refused besides: a NUL byte anywhere, a line longer than 1048576 bytes (not
// counting its '\n' or a '\r' before it), any other designator ("x", "ax",
// "pmax", "cfoo"), a self-loop, and an arc with the same (tail, head) as an
// earlier one (head-to-tail is another arc).
//
// Line numbers start at 1. A fault found only at the end of the input (a
// missing problem or node line, too few arc lines) is reported on the last
// line the input has (a last line without '\n' counts), or on line 1 when the
// input is empty.
//
// Cost: one pass over the input in large blocks, no allocation per line, and
// a sort of one 64-bit key per arc to find repeated pairs: O(M log M) time
// for M arcs, about 20 bytes per arc. The arc table is reserved from the
// announced count but never beyond 1 << 20 arcs up front, so a header that
// promises more than the file holds cannot exhaust memory.
//
// Example: "p max 3 2\nn 1 s\nn 3 t\na 1 2 5\na 2 3 4\n" gives nodes 3,
// arcCount 2, source 1, sink 3 and arcs {1, 2, 5}, {2, 3, 4}.
#ifndef MAXFLOW_FORMATS_DIMACS_READER_H
#define MAXFLOW_FORMATS_DIMACS_READER_H

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

constexpr int kDimacsMinNodes = 2;
constexpr int kDimacsMaxNodes = 1000000;
constexpr int kDimacsMaxArcs = 10000000;
constexpr int kDimacsMaxCapacity = 2147483647;
constexpr std::size_t kDimacsMaxLineBytes = 1048576;

// An arc as the file gives it: ids are file ids, 1..nodes.
struct DimacsArc {
    int tail;
    int head;
    int capacity;
};

// A problem that obeys every rule above: source != sink, arcs.size() ==
// arcCount, arcs in file order, no self-loop and no repeated (tail, head).
struct DimacsProblem {
    int nodes = 0;
    int arcCount = 0;
    int source = 0;  // file id
    int sink = 0;    // file id
    std::vector<DimacsArc> arcs;
};

// Where reading stopped and why, as a one-line lower-case English message
// without a final period; the caller prints "maxflow: FILE:LINE: MESSAGE".
struct DimacsError {
    long long line = 0;
    std::string message;
};

// Exactly one of the two: a problem (and an error with line 0 and no
// message), or no problem and the first error.
struct DimacsReadResult {
    std::optional<DimacsProblem> problem;
    DimacsError error;
};

// Reads `in` to its end (or to the first fault) through in.rdbuf().
DimacsReadResult readDimacsProblem(std::istream& in);

#endif

// Coverage-guided fuzz target for the DIMACS reader: each input is read as a
// problem file. Besides crashes, leaks and undefined behaviour, it traps when
// the result is not exactly one of a problem and an error, or when a problem
// it accepted breaks a rule the reader promises to enforce.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "formats/dimacs_reader.h"

namespace {

bool isId(int id, int nodes) { return id >= 1 && id <= nodes; }

bool keepsItsRules(const DimacsProblem& problem) {
    if (problem.nodes < kDimacsMinNodes || problem.nodes > kDimacsMaxNodes ||
        problem.arcCount < 0 || problem.arcCount > kDimacsMaxArcs ||
        problem.arcs.size() != static_cast<std::size_t>(problem.arcCount) ||
        !isId(problem.source, problem.nodes) || !isId(problem.sink, problem.nodes) ||
        problem.source == problem.sink) {
        return false;
    }
    return std::all_of(problem.arcs.begin(), problem.arcs.end(), [&problem](const DimacsArc& arc) {
        return isId(arc.tail, problem.nodes) && isId(arc.head, problem.nodes) &&
               arc.tail != arc.head && arc.capacity >= 0;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    const DimacsReadResult result = readDimacsProblem(input);
    const bool hasError = !result.error.message.empty() || result.error.line != 0;
    if (result.problem.has_value() == hasError) {
        __builtin_trap();
    }
    if (result.problem.has_value() && !keepsItsRules(*result.problem)) {
        __builtin_trap();
    }
    if (hasError && (result.error.line < 1 || result.error.message.empty() ||
                     result.error.message.find('\n') != std::string::npos)) {
        __builtin_trap();
    }
    return 0;
}

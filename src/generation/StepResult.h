#pragma once

namespace audesp::generation {

// What a step reports. Only a document reported Written is recorded at the end of a clean run; a
// step that returned without writing (a gate, a missing prerequisite, a cancel) says NotWritten.
enum class StepResult {
    NotWritten,
    Written,
    WrittenWithProblems, // written, and its problems are lines of the error log
};

} // namespace audesp::generation

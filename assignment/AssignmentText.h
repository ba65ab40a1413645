#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "RegularFile.h"

constexpr int AssignmentLineCount = 28;
// The 28 lines of a real level are a few hundred bytes; a file that never
// ends (a device, a 100 MB line) must not hang the game or eat its memory.
constexpr std::size_t AssignmentReadLimit = 16u << 20;

struct TAssignmentLines {
    std::array<std::string, AssignmentLineCount> lines;
    // Something other than the end of the file follows line 28.
    bool more = false;
};

// Reads the first 28 lines of the file named by a UTF-8 path. Throws
// EInOutError when the file cannot be opened or read.
TAssignmentLines ReadAssignmentLines(const std::string &fileName);
// The same from a file already open, standard input for one.
TAssignmentLines ReadAssignmentLines(TInputFile &file);

// The 28 lines joined with nothing between them, as the parser gets them.
std::string JoinAssignmentLines(const TAssignmentLines &lines);

std::string ReadAssignmentText(const std::string &fileName);

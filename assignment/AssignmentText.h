#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "RegularFile.h"

constexpr int AssignmentLineCount = 28;
// The 28 lines of a real level are a few hundred bytes; 2 MiB still hold a
// member nested a million levels deep, and the JSON reader takes at most 16
// bytes for each byte of text, so no file costs more than some 40 MiB.
constexpr std::size_t AssignmentReadLimit = 2u << 20;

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

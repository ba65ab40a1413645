#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Json.h"

// What a level file gives; a value not read stays 0.
struct TAssignment {
    std::int32_t Columns = 0;
    std::int32_t Rows = 0;
    std::int32_t StartX = 0;
    std::int32_t StartY = 0;
    std::int32_t GoalX = 0;
    std::int32_t GoalY = 0;
    std::int32_t StartEnergy = 0;
};

// A board has at most this many columns and rows; larger sizes are cut to it.
constexpr std::int32_t BoardCapacity = 20;
constexpr std::int32_t BoardExtent(std::int32_t size) { return std::min(size, BoardCapacity); }

// Why the reading stopped, for level authors; the game only says that it did.
struct TAssignmentFailure {
    enum class TKind { None, Syntax, NoValue, RootNotObject, Missing, NotObject, NotInteger, OutOfRange };
    TKind kind = TKind::None;
    std::string path;          // the lookup path that failed
    std::string member;        // the member that is missing or not an object
    // The missing member as the file spells it, when it differs only by
    // letter case or diacritics ("sirka", "ŠÍŘKA", "START.e"), and what differs.
    std::string spelledAs;
    bool otherCase = false;
    bool diacritics = false;
    TJSONError syntax = TJSONError::None;
    std::size_t offset = 0;    // where the JSON reader stopped
};

struct TParseResult {
    TAssignment assignment;
    // The document, or nothing when the text held no value or did not parse.
    std::unique_ptr<TJSONData> document;
    bool parsed = false; // false when the text was not JSON
    bool ok = false;
    TAssignmentFailure failure;
};

// The seven lookup paths, in the order they are read.
inline constexpr std::string_view AssignmentPaths[] = {"SIRKA", "VYSKA", "START.X", "START.Y",
                                                       "CIL.X", "CIL.Y", "START.E"};

// Parses the text and reads the seven values in order, each stored the moment
// it is read; the first failure ends the reading with ok false.
TParseResult ParseAssignment(std::string_view text);

// Reads the value at AssignmentPaths[index] of the root object as
// ParseAssignment does; nothing, with the failure filled in, when it fails.
std::optional<std::int32_t> ReadAssignmentValue(TJSONValue root, std::size_t index, TAssignmentFailure &failure);

// The fields of an assignment in the order of AssignmentPaths.
std::int32_t *AssignmentField(TAssignment &assignment, std::size_t index);

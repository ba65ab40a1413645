// One input is one level file: read as the game reads it, then parsed and
// looked up, with every value read both ways.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "assignment/Assignment.h"
#include "assignment/AssignmentText.h"

namespace {
// The text reader opens files by name; a memory file has one.
const std::string &FileName()
{
    static const std::string name = [] {
        const int fd = memfd_create("level", 0);
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return name;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string &name = FileName();
    FILE *file = std::fopen(name.c_str(), "w");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    std::string text;
    try {
        text = ReadAssignmentText(name);
    } catch (const EInOutError &) {
        return 0;
    }
    // The joined lines hold no line ends and nothing from a 1A byte on.
    if (text.find_first_of("\r\n\x1A") != std::string::npos)
        __builtin_trap();
    TParseResult result = ParseAssignment(text);
    if (result.ok != (result.failure.kind == TAssignmentFailure::TKind::None))
        __builtin_trap();
    if (result.document) {
        const TJSONValue root = result.document->Root();
        for (const std::string_view path : AssignmentPaths) {
            if (const auto value = root.FindPath(path)) {
                (void)value->AsInteger();
                (void)value->AsText();
            }
        }
        result.document->Clear();
    }
    return 0;
}

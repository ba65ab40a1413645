#include "Assignment.h"

#include "IntText.h"

std::int32_t *AssignmentField(TAssignment &a, std::size_t index)
{
    std::int32_t *const fields[] = {&a.Columns, &a.Rows, &a.StartX, &a.StartY, &a.GoalX, &a.GoalY, &a.StartEnergy};
    return fields[index];
}

namespace {

using TKind = TAssignmentFailure::TKind;

// Follows a dotted path, saying which member was missing or not an object.
std::optional<TJSONValue> Lookup(TJSONValue root, std::string_view path, TAssignmentFailure &failure)
{
    std::optional<TJSONValue> value = root;
    std::size_t dot = 0;
    for (;;) {
        const std::size_t end = path.find('.', dot);
        if (value->Kind() != TJSONKind::Object) {
            failure.kind = TKind::NotObject;
            failure.member = std::string(path.substr(0, dot - 1));
            return std::nullopt;
        }
        value = value->Member(path.substr(dot, end - dot));
        if (!value) {
            failure.kind = TKind::Missing;
            failure.member = std::string(path.substr(0, end));
            return std::nullopt;
        }
        if (end == std::string_view::npos)
            return value;
        dot = end + 1;
    }
}

} // namespace

TParseResult ParseAssignment(std::string_view text)
{
    TParseResult result;
    TJSONParse parse = ParseJSON(text);
    TAssignmentFailure &failure = result.failure;
    if (parse.error != TJSONError::None) {
        failure.kind = TKind::Syntax;
        failure.syntax = parse.error;
        failure.offset = parse.errorOffset;
        return result;
    }
    result.parsed = true;
    result.document = std::move(parse.document);
    if (!result.document) {
        failure.kind = TKind::NoValue;
        return result;
    }
    const TJSONValue root = result.document->Root();
    if (root.Kind() != TJSONKind::Object) {
        failure.kind = TKind::RootNotObject;
        return result;
    }
    constexpr std::size_t energy = std::size(AssignmentPaths) - 1;
    for (std::size_t i = 0; i < std::size(AssignmentPaths); ++i) {
        failure.path = std::string(AssignmentPaths[i]);
        const std::optional<TJSONValue> value = Lookup(root, AssignmentPaths[i], failure);
        if (!value)
            return result;
        // The energy goes through its text, so 25 and "25" read alike but
        // 25.0 and true do not.
        std::optional<std::int32_t> number;
        if (i == energy) {
            if (const std::optional<std::string> text = value->AsText())
                number = TextToInt(*text);
        } else {
            number = value->AsInteger();
        }
        if (!number) {
            failure.kind = TKind::NotInteger;
            return result;
        }
        *AssignmentField(result.assignment, i) = *number;
    }
    failure = {};
    result.ok = true;
    return result;
}

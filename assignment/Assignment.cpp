/*
 * Turns the text of a level into seven integers and, where that fails, into a description of what
 * stopped it. ParseAssignment parses the JSON, then takes one path after another through
 * ReadAssignmentValue, which follows the path with Lookup and converts what it finds. One
 * TAssignmentFailure is passed down by reference, and the steps fill in the parts they know.
 * Fields read before a failure keep their values.
 */
#include "Assignment.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "IntText.h"

std::int32_t *AssignmentField(TAssignment &a, std::size_t index)
{
    // The order must match AssignmentPaths, since ParseAssignment stores the number found at path
    // i through entry i: index 2 is START.X and StartX. The index is not checked, so it must be
    // below 7.
    std::int32_t *const fields[] = {&a.Columns, &a.Rows, &a.StartX, &a.StartY, &a.GoalX, &a.GoalY, &a.StartEnergy};
    return fields[index];
}

namespace {

using TKind = TAssignmentFailure::TKind;

// The letters with diacritics a Czech or Slovak author types, and the
// letters without them.
constexpr std::pair<std::string_view, char> Accented[] = {
    {"á", 'a'}, {"ä", 'a'}, {"č", 'c'}, {"ď", 'd'}, {"é", 'e'}, {"ě", 'e'}, {"í", 'i'}, {"ĺ", 'l'},
    {"ľ", 'l'}, {"ň", 'n'}, {"ó", 'o'}, {"ô", 'o'}, {"ŕ", 'r'}, {"ř", 'r'}, {"š", 's'}, {"ť", 't'},
    {"ú", 'u'}, {"ů", 'u'}, {"ý", 'y'}, {"ž", 'z'}, {"Á", 'A'}, {"Ä", 'A'}, {"Č", 'C'}, {"Ď", 'D'},
    {"É", 'E'}, {"Ě", 'E'}, {"Í", 'I'}, {"Ĺ", 'L'}, {"Ľ", 'L'}, {"Ň", 'N'}, {"Ó", 'O'}, {"Ô", 'O'},
    {"Ŕ", 'R'}, {"Ř", 'R'}, {"Š", 'S'}, {"Ť", 'T'}, {"Ú", 'U'}, {"Ů", 'U'}, {"Ý", 'Y'}, {"Ž", 'Z'},
};

// Whether a name is the wanted upper-case one written with other letter case
// or with diacritics, and which of the two. Compared letter by letter, as
// an object may hold a million other names.
bool SpelledAlike(std::string_view name, std::string_view wanted, TAssignmentFailure &failure)
{
    // Kept local until the whole name has matched, so a name that fits only in part leaves the
    // failure untouched.
    bool otherCase = false, diacritics = false;
    std::size_t i = 0;
    for (const char want : wanted) {
        if (i == name.size())
            return false;
        char letter = name[i];
        std::size_t size = 1;
        if (static_cast<unsigned char>(letter) >= 0x80) {
            const auto accented = std::find_if(std::begin(Accented), std::end(Accented),
                                               [&](const auto &a) { return name.substr(i).starts_with(a.first); });
            if (accented == std::end(Accented))
                return false;
            // The table keeps the letter's case, so "š" becomes 's' here and 'S' below, which sets
            // both flags.
            letter = accented->second;
            size = accented->first.size();
            diacritics = true;
        }
        if (letter >= 'a' && letter <= 'z') {
            letter = char(letter - 'a' + 'A');
            otherCase = true;
        }
        if (letter != want)
            return false;
        i += size;
    }
    if (i != name.size() || (!otherCase && !diacritics))
        return false;
    failure.otherCase = otherCase;
    failure.diacritics = diacritics;
    return true;
}

// Follows a dotted path, saying which member was missing or not an object.
std::optional<TJSONValue> Lookup(TJSONValue root, std::string_view path, TAssignmentFailure &failure)
{
    std::optional<TJSONValue> value = root;
    std::size_t dot = 0;
    for (;;) {
        const std::size_t end = path.find('.', dot);
        if (value->Kind() != TJSONKind::Object) {
            failure.kind = TKind::NotObject;
            // dot - 1 leaves out the dot itself: for START.X with a number under START, dot is 6
            // and the member is START.
            failure.member = std::string(path.substr(0, dot - 1));
            return std::nullopt;
        }
        // Kept because value is overwritten next, while a missing member still needs the names of
        // the object around it.
        const TJSONValue object = *value;
        const std::string_view name = path.substr(dot, end - dot);
        value = object.Member(name);
        if (!value) {
            failure.kind = TKind::Missing;
            failure.member = std::string(path.substr(0, end));
            for (const std::string_view other : object.MemberNames()) {
                if (SpelledAlike(other, name, failure)) {
                    failure.spelledAs = std::string(path.substr(0, dot)) + std::string(other);
                    break;
                }
            }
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
    // Blank text also counts as parsed: ParseJSON gives neither an error nor a document for it,
    // which becomes NoValue below.
    result.parsed = true;
    // The result takes the document before any value is read from it, as the values refer to the
    // document and the caller gets both.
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
    for (std::size_t i = 0; i < std::size(AssignmentPaths); ++i) {
        const std::optional<std::int32_t> number = ReadAssignmentValue(root, i, failure);
        if (!number)
            return result;
        *AssignmentField(result.assignment, i) = *number;
    }
    // Each read leaves its path in the failure, so success has to wipe the last one.
    failure = {};
    result.ok = true;
    return result;
}

std::optional<std::int32_t> ReadAssignmentValue(TJSONValue root, std::size_t index, TAssignmentFailure &failure)
{
    failure.path = std::string(AssignmentPaths[index]);
    const std::optional<TJSONValue> value = Lookup(root, AssignmentPaths[index], failure);
    if (!value)
        return std::nullopt;
    // The energy goes through its text, so 25 and "25" read alike but 25.0
    // and true do not.
    bool outOfRange = false;
    std::optional<std::int32_t> number;
    if (index == std::size(AssignmentPaths) - 1) {
        if (const std::optional<std::string> text = value->AsText())
            number = TextToInt(*text, &outOfRange);
    } else {
        // The other six also take what AsInteger rounds or maps, so 25.0 gives 25 and true gives
        // 1.
        number = value->AsInteger(&outOfRange);
    }
    // A null or a container has no integer to give and ends up as NotInteger.
    if (!number)
        failure.kind = outOfRange ? TKind::OutOfRange : TKind::NotInteger;
    return number;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TJSONKind : std::uint8_t { Null, Boolean, Integer, Float, String, Array, Object };

class TJSONData;

// A value inside a document; cheap to copy, valid while the document lives.
class TJSONValue {
public:
    TJSONValue(const TJSONData *document, std::uint32_t index) : document_(document), index_(index) {}

    TJSONKind Kind() const;
    // The member of this object with the given name (the last one when the
    // name occurs twice); nothing for a missing member or a non-object.
    std::optional<TJSONValue> Member(std::string_view name) const;
    // The names of this object's members in the order they stand; none for
    // a non-object.
    std::vector<std::string_view> MemberNames() const;
    // Member names separated by dots, each inside the object before it.
    std::optional<TJSONValue> FindPath(std::string_view path) const;
    // Integers as they are, fractions to the nearest (halves to even),
    // strings by their text, true 1 and false 0; nothing for the rest and
    // for whatever lies outside 32 bits, which outOfRange tells when given.
    std::optional<std::int32_t> AsInteger(bool *outOfRange = nullptr) const;
    // Strings as they are, integers in decimal digits, fractions in
    // scientific notation, "True"/"False"; nothing for null and containers.
    std::optional<std::string> AsText() const;

private:
    const TJSONData *document_;
    std::uint32_t index_;
};

// A parsed JSON document. Nodes live in one array, so a value nested a
// million levels deep costs no stack to build or to free.
class TJSONData {
public:
    TJSONValue Root() const { return {this, 0}; }
    // Removes every member or element of the root and gives their memory back.
    void Clear();

private:
    friend class TJSONValue;
    friend class TJSONParser;
    static constexpr std::uint32_t None = UINT32_MAX;
    // 16 bytes a value: texts and numbers live in the pool, so the reader's
    // memory is bounded by the text's size.
    struct TNode {
        std::uint32_t next = None;    // next sibling; while a container is open, the one around it
        std::uint32_t name = None;    // a member's name in the pool
        std::uint32_t payload = None; // first member or element; a text or a number in the pool
        TJSONKind kind = TJSONKind::Null;
        bool boolean = false;
    };
    static_assert(sizeof(TNode) == 16);
    // A text in the pool is its size followed by its bytes.
    std::string_view Text(std::uint32_t offset) const;
    double Number(const TNode &node) const;

    std::vector<TNode> nodes_;
    std::string pool_;
};

enum class TJSONError { None, UnexpectedEnd, UnexpectedCharacter, InvalidNumber, InvalidEscape };

struct TJSONParse {
    // Nothing when the text holds no value or does not parse.
    std::unique_ptr<TJSONData> document;
    TJSONError error = TJSONError::None;
    // Byte offset in the text where the reader stopped on an error.
    std::size_t errorOffset = 0;
};

// Reads the first complete value of a UTF-8 text; what follows it is never
// looked at. Lenient: single-quoted strings, bare member names, true, false
// and null in any case, leading zeros and a leading decimal point, raw
// control characters in strings.
TJSONParse ParseJSON(std::string_view text);

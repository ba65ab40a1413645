/*
 * Parses JSON text into a compact tree and answers questions about its values. TJSONParser runs
 * through the text once and fills two stores of TJSONData: a list of nodes and a pool of bytes for
 * texts and floating-point numbers. A container's payload is the index of its first child, and
 * next leads from child to child; for a string or number the payload is an offset into the pool.
 * TJSONValue pairs a document with a node index, so it can be used only while its document lives.
 * ParseJSON makes one parser for each text, and Run hands the document over.
 */
#include "Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "IntText.h"

TJSONKind TJSONValue::Kind() const
{
    return document_->nodes_[index_].kind;
}

std::optional<TJSONValue> TJSONValue::Member(std::string_view name) const
{
    const auto &nodes = document_->nodes_;
    if (nodes[index_].kind != TJSONKind::Object)
        return std::nullopt;
    std::optional<TJSONValue> found;
    // The walk goes on after a hit, so of several members with one name the last one wins.
    for (std::uint32_t i = nodes[index_].payload; i != TJSONData::None; i = nodes[i].next) {
        if (document_->Text(nodes[i].name) == name)
            found = TJSONValue(document_, i);
    }
    return found;
}

std::vector<std::string_view> TJSONValue::MemberNames() const
{
    const auto &nodes = document_->nodes_;
    std::vector<std::string_view> names;
    if (nodes[index_].kind != TJSONKind::Object)
        return names;
    for (std::uint32_t i = nodes[index_].payload; i != TJSONData::None; i = nodes[i].next)
        names.push_back(document_->Text(nodes[i].name));
    return names;
}

// Peels off one name at a time: START.X looks up START, then X inside it. A missing member, or a
// value on the way that is not an object, makes Member return nothing and ends the loop.
std::optional<TJSONValue> TJSONValue::FindPath(std::string_view path) const
{
    std::optional<TJSONValue> value = *this;
    while (value) {
        const std::size_t dot = path.find('.');
        value = value->Member(path.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        path.remove_prefix(dot + 1);
    }
    return value;
}

namespace {

std::nullopt_t OutOfRange(bool *outOfRange)
{
    if (outOfRange)
        *outOfRange = true;
    return std::nullopt;
}

} // namespace

std::optional<std::int32_t> TJSONValue::AsInteger(bool *outOfRange) const
{
    if (outOfRange)
        *outOfRange = false;
    const TJSONData::TNode &node = document_->nodes_[index_];
    switch (node.kind) {
    case TJSONKind::Integer:
    case TJSONKind::String:
        return TextToInt(document_->Text(node.payload), outOfRange);
    case TJSONKind::Float: {
        const double x = document_->Number(node);
        // A rough bound before the rounding, written with a negation so that a NaN fails it as
        // infinity does. The half above 2^31 admits -2147483648.5, which rounds to the lowest
        // 32-bit value.
        if (!(std::fabs(x) <= 2147483648.5))
            return OutOfRange(outOfRange);
        double r = std::floor(x);
        const double fraction = x - r;
        // Rounds halves to the even neighbour: 2.5 has floor 2 and stays 2, 3.5 goes up to 4, and
        // -2.5 has floor -3, which is odd, and becomes -2.
        if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0.0))
            r += 1.0;
        if (r < -2147483648.0 || r > 2147483647.0)
            return OutOfRange(outOfRange);
        return static_cast<std::int32_t>(r);
    }
    case TJSONKind::Boolean: return node.boolean ? 1 : 0;
    default: return std::nullopt;
    }
}

std::optional<std::string> TJSONValue::AsText() const
{
    const TJSONData::TNode &node = document_->nodes_[index_];
    switch (node.kind) {
    case TJSONKind::Integer:
    case TJSONKind::String: return std::string(document_->Text(node.payload));
    case TJSONKind::Float: {
        char buffer[64];
        // Gives the shortest digits that read back as the same number, so 25.0 becomes 2.5e+01
        // and, with the capital letter, 2.5E+01.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, document_->Number(node), std::chars_format::scientific).ptr;
        std::string text(buffer, end);
        for (char &c : text)
            c = c == 'e' ? 'E' : c;
        return text;
    }
    case TJSONKind::Boolean: return std::string(node.boolean ? "True" : "False");
    default: return std::nullopt;
    }
}

// A text is stored as a 4-byte size followed by its bytes. The size is copied out, as the offset
// need not be aligned for an integer. The view points into the pool and is void once the pool
// grows or is replaced.
std::string_view TJSONData::Text(std::uint32_t offset) const
{
    std::uint32_t size = 0;
    std::memcpy(&size, pool_.data() + offset, sizeof size);
    return {pool_.data() + offset + sizeof size, size};
}

double TJSONData::Number(const TNode &node) const
{
    double number = 0;
    std::memcpy(&number, pool_.data() + node.payload, sizeof number);
    return number;
}

// Empties a document whose root is a container; any other root stays as it is. The root keeps
// index 0, so a value that refers to it then sees an empty container, while the indexes of the
// values inside it no longer exist.
void TJSONData::Clear()
{
    if (nodes_[0].kind != TJSONKind::Object && nodes_[0].kind != TJSONKind::Array)
        return;
    // Fresh containers, as emptying keeps the capacity of a large document.
    TNode root = nodes_[0];
    root.payload = None;
    std::vector<TNode>{root}.swap(nodes_);
    std::string().swap(pool_);
}

// open_, last_ and state_ describe the place in the tree, pos_ the place in the text. Run moves a
// finished document out, so a parser serves one text.
class TJSONParser {
public:
    explicit TJSONParser(std::string_view text) : text_(text), data_(std::make_unique<TJSONData>())
    {
        // Every value takes at least one byte of the text, so the nodes never
        // move and never take more than 16 bytes a byte.
        data_->nodes_.reserve(text.size() + 1);
    }

    TJSONParse Run()
    {
        TJSONParse result;
        if (!Parse()) {
            result.error = error_;
            result.errorOffset = pos_;
        } else if (!data_->nodes_.empty()) {
            result.document = std::move(data_);
        }
        return result;
    }

private:
    using TNode = TJSONData::TNode;
    static constexpr std::uint32_t None = TJSONData::None;
    // Where the reader is inside the innermost open container. The ones
    // around it wait after the value that holds it, so only its own state
    // is kept.
    enum class TState { ObjectStart, ObjectName, ObjectColon, ObjectValue, ObjectAfterValue,
                        ArrayStart, ArrayValue, ArrayAfterValue };

    // An error met at the end of the text becomes UnexpectedEnd whatever was passed: a text that
    // ends in "1." reports that, while "1.x" reports InvalidNumber.
    bool Fail(TJSONError error)
    {
        error_ = pos_ >= text_.size() ? TJSONError::UnexpectedEnd : error;
        return false;
    }

    void SkipBlanks()
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++pos_;
        }
    }

    static bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

    // Each round skips blanks and lets one character and state_ decide what to do. Nesting is
    // followed through open_ and not by recursion, so depth costs nodes and no stack. The reading
    // stops right after the root value, and what follows it is not looked at.
    bool Parse()
    {
        SkipBlanks();
        if (pos_ == text_.size())
            return true; // no value at all: no document, no error
        // Carries the pool offset of a name from the round that reads it to the round that starts
        // its value.
        std::uint32_t name = None;
        for (;;) {
            SkipBlanks();
            if (pos_ == text_.size())
                return Fail(TJSONError::UnexpectedEnd);
            const char c = text_[pos_];
            if (open_ != None) {
                switch (state_) {
                case TState::ObjectStart:
                    // Only right after the opening brace may the object close here; after a comma
                    // the state is ObjectName, so a closing brace reaches ParseName and fails.
                    if (c == '}') {
                        ++pos_;
                        if (!Close())
                            return true;
                        continue;
                    }
                    [[fallthrough]];
                case TState::ObjectName:
                    if (!ParseName(name))
                        return false;
                    state_ = TState::ObjectColon;
                    continue;
                case TState::ObjectColon:
                    if (c != ':')
                        return Fail(TJSONError::UnexpectedCharacter);
                    ++pos_;
                    state_ = TState::ObjectValue;
                    continue;
                case TState::ObjectAfterValue:
                case TState::ArrayAfterValue: {
                    const bool object = state_ == TState::ObjectAfterValue;
                    if (c == ',') {
                        ++pos_;
                        state_ = object ? TState::ObjectName : TState::ArrayValue;
                        continue;
                    }
                    if (c == (object ? '}' : ']')) {
                        ++pos_;
                        if (!Close())
                            return true;
                        continue;
                    }
                    return Fail(TJSONError::UnexpectedCharacter);
                }
                case TState::ArrayStart:
                    // An empty array closes here. After a comma the state is ArrayValue, so in
                    // [1,] the bracket goes on to ParseScalar, which rejects it.
                    if (c == ']') {
                        ++pos_;
                        if (!Close())
                            return true;
                        continue;
                    }
                    break;
                case TState::ObjectValue:
                case TState::ArrayValue: break;
                }
            }
            // A value starts here.
            const std::uint32_t node = NewNode();
            if (open_ != None) {
                // The name is stored before Attach runs, as Attach moves state_ on from
                // ObjectValue.
                if (state_ == TState::ObjectValue)
                    data_->nodes_[node].name = name;
                Attach(node);
            }
            if (c == '{' || c == '[') {
                ++pos_;
                TNode &n = data_->nodes_[node];
                n.kind = c == '{' ? TJSONKind::Object : TJSONKind::Array;
                // While a container is open its next holds the container around it, or None for
                // the root. In {"a":[1]} the array is node 1, and its next is 0 until the bracket
                // closes it.
                n.next = open_;
                open_ = node;
                last_ = None;
                state_ = c == '{' ? TState::ObjectStart : TState::ArrayStart;
                continue;
            }
            if (!ParseScalar(node))
                return false;
            if (open_ == None)
                return true;
        }
    }

    std::uint32_t NewNode()
    {
        data_->nodes_.emplace_back();
        return std::uint32_t(data_->nodes_.size() - 1);
    }

    // Links a new value after the last one of the open container.
    void Attach(std::uint32_t node)
    {
        if (last_ == None)
            data_->nodes_[open_].payload = node;
        else
            data_->nodes_[last_].next = node;
        last_ = node;
        state_ = state_ == TState::ObjectValue ? TState::ObjectAfterValue : TState::ArrayAfterValue;
    }

    // Closes the innermost container; false when it was the root.
    bool Close()
    {
        TNode &closed = data_->nodes_[open_];
        // The closed container is now the last value of the one around it. Its next is read before
        // it is reset to None, or the parent would be lost; without the reset the list of siblings
        // would lead back to the parent.
        last_ = open_;
        open_ = closed.next;
        closed.next = None;
        if (open_ == None)
            return false;
        // The state of the outer container was never stored, but a value in it has just ended, so
        // its kind is enough to tell.
        state_ = data_->nodes_[open_].kind == TJSONKind::Object ? TState::ObjectAfterValue : TState::ArrayAfterValue;
        return true;
    }

    // Starts a text in the pool; FinishText writes its size.
    std::uint32_t StartText()
    {
        // Four bytes are held free for the size. Nothing else may go into the pool before
        // FinishText, which counts everything up to the pool's end as this text.
        const std::uint32_t offset = std::uint32_t(data_->pool_.size());
        data_->pool_.append(sizeof(std::uint32_t), '\0');
        return offset;
    }
    void FinishText(std::uint32_t offset)
    {
        const std::uint32_t size = std::uint32_t(data_->pool_.size() - offset - sizeof size);
        std::memcpy(data_->pool_.data() + offset, &size, sizeof size);
    }

    bool ParseName(std::uint32_t &offset)
    {
        const char c = text_[pos_];
        if (c == '"' || c == '\'')
            return ParseString(offset);
        if (!IsNameStart(c))
            return Fail(TJSONError::UnexpectedCharacter);
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsNameChar(text_[pos_]))
            ++pos_;
        offset = StartText();
        data_->pool_.append(text_.substr(start, pos_ - start));
        FinishText(offset);
        return true;
    }

    bool ParseScalar(std::uint32_t node)
    {
        TNode &n = data_->nodes_[node];
        const char c = text_[pos_];
        if (c == '"' || c == '\'') {
            n.kind = TJSONKind::String;
            return ParseString(n.payload);
        }
        if (c == '-' || c == '.' || (c >= '0' && c <= '9'))
            return ParseNumber(n);
        for (const auto &[word, kind, value] : {std::tuple{"true", TJSONKind::Boolean, true},
                                                std::tuple{"false", TJSONKind::Boolean, false},
                                                std::tuple{"null", TJSONKind::Null, false}}) {
            if (MatchWord(word)) {
                n.kind = kind;
                n.boolean = value;
                return true;
            }
        }
        return Fail(TJSONError::UnexpectedCharacter);
    }

    bool MatchWord(std::string_view word)
    {
        // pos_ never exceeds the size, so the subtraction cannot wrap.
        if (text_.size() - pos_ < word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = text_[pos_ + i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (c != word[i])
                return false;
        }
        pos_ += word.size();
        return true;
    }

    bool ParseHex4(unsigned &value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i, ++pos_) {
            if (pos_ == text_.size())
                return Fail(TJSONError::UnexpectedEnd);
            const int digit = DigitValue(text_[pos_]);
            if (digit >= 16)
                return Fail(TJSONError::InvalidEscape);
            value = value * 16 + unsigned(digit);
        }
        return true;
    }

    // Writes the code in one to four bytes; beyond one byte, a lead byte tells the length and each
    // further byte holds six bits. 0x160 gives 0xC5 for its upper bits, 5, and 0xA0 for its lower
    // bits, 0x20.
    void AppendUtf8(unsigned code)
    {
        std::string &out = data_->pool_;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    bool ParseString(std::uint32_t &offset)
    {
        const char quote = text_[pos_++];
        std::string &out = data_->pool_;
        offset = StartText();
        for (;;) {
            // Plain characters are copied in whole runs. Only a backslash or the quote that opened
            // the string ends a run, so the other kind of quote is an ordinary character.
            const std::size_t start = pos_;
            while (pos_ < text_.size() && text_[pos_] != quote && text_[pos_] != '\\')
                ++pos_;
            out.append(text_.substr(start, pos_ - start));
            if (pos_ == text_.size())
                return Fail(TJSONError::UnexpectedEnd);
            if (text_[pos_++] == quote)
                break;
            if (pos_ == text_.size())
                return Fail(TJSONError::UnexpectedEnd);
            const char e = text_[pos_];
            const char *simple = "\"\\/bfnrt";
            const char *decoded = "\"\\/\b\f\n\r\t";
            // The two strings match place by place: n is at index 5 of the first, and index 5 of
            // the second is the line feed.
            if (const char *hit = e ? std::char_traits<char>::find(simple, 8, e) : nullptr) {
                out += decoded[hit - simple];
                ++pos_;
                continue;
            }
            if (e != 'u')
                return Fail(TJSONError::InvalidEscape);
            ++pos_;
            unsigned code = 0;
            if (!ParseHex4(code))
                return false;
            // A high surrogate pairs with a following low one; lone halves
            // are kept as they are.
            if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                const std::size_t back = pos_;
                pos_ += 2;
                unsigned low = 0;
                if (!ParseHex4(low))
                    return false;
                // 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600. If the
                // second is not a low half, the reader goes back so that the next round decodes
                // that escape by itself.
                if (low >= 0xDC00 && low < 0xE000)
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                else
                    pos_ = back;
            }
            AppendUtf8(code);
        }
        FinishText(offset);
        return true;
    }

    // The digits from here on; the reader moves past them.
    std::string_view Digits()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // Splits the number into sign, digits before and after the point, and power, and only then
    // picks the kind: an integer stays text, while a point or exponent makes it a double.
    bool ParseNumber(TNode &n)
    {
        const bool negative = text_[pos_] == '-';
        if (negative)
            ++pos_;
        const std::string_view intDigits = Digits();
        std::string_view fracDigits;
        const bool point = pos_ < text_.size() && text_[pos_] == '.';
        if (point) {
            ++pos_;
            fracDigits = Digits();
            // "1." and "1.e1" are not numbers; ".5" is.
            if (fracDigits.empty())
                return Fail(TJSONError::InvalidNumber);
        } else if (intDigits.empty()) {
            return Fail(TJSONError::InvalidNumber);
        }
        bool exponent = false;
        std::int64_t power = 0;
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            exponent = true;
            ++pos_;
            bool below = false;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                below = text_[pos_++] == '-';
            const std::string_view digits = Digits();
            if (digits.empty())
                return Fail(TJSONError::InvalidNumber);
            // Far beyond any double either way; the cap keeps the sum below
            // from overflowing, whatever the number of digits.
            constexpr std::int64_t cap = std::int64_t(1) << 40;
            for (const char d : digits)
                power = std::min(power * 10 + (d - '0'), cap);
            if (below)
                power = -power;
        }
        if (!point && !exponent) {
            std::string_view digits = intDigits;
            // 007 is stored as 7 and -0 as 0; one digit is kept so that zeros do not become an
            // empty text.
            while (digits.size() > 1 && digits.front() == '0')
                digits.remove_prefix(1);
            n.kind = TJSONKind::Integer;
            n.payload = StartText();
            if (negative && digits != "0")
                data_->pool_ += '-';
            data_->pool_.append(digits);
            FinishText(n.payload);
            return true;
        }
        n.kind = TJSONKind::Float;
        n.payload = std::uint32_t(data_->pool_.size());
        const double value = FloatValue(intDigits, fracDigits, power);
        const double signedValue = negative ? -value : value;
        data_->pool_.append(reinterpret_cast<const char *>(&signedValue), sizeof signedValue);
        return true;
    }

    // The magnitude of intDigits.fracDigits × 10^power. Its range is judged
    // from the place of the first significant digit, so 10^395 written as
    // 400 digits and "e-5" is infinite and 10^-396 written as 400 zeros and
    // "e+5" is 0.
    static double FloatValue(std::string_view intDigits, std::string_view fracDigits, std::int64_t power)
    {
        // The digits are joined and the point is kept in the scale: 12.5 gives 125 with scale 2,
        // hence 0.125e2, and .05e1 gives 05 with scale 0 - 1 + 1 = 0, hence 0.5e0.
        std::string significant(intDigits);
        significant.append(fracDigits);
        const std::size_t first = significant.find_first_not_of('0');
        if (first == std::string::npos)
            return 0.0;
        // The value is 0.(significant digits) × 10^scale.
        const std::int64_t scale = std::int64_t(intDigits.size()) - std::int64_t(first) + power;
        // The largest double is near 0.18 × 10^309 and the smallest near 0.49 × 10^-323, so beyond
        // these two scales the answer is settled without a conversion.
        if (scale > 310)
            return std::numeric_limits<double>::infinity();
        if (scale < -330)
            return 0.0;
        std::string normal = "0." + significant.substr(first) + "e" + std::to_string(scale);
        double value = 0;
        const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
        // from_chars leaves value alone in this case, so the sign of the scale tells overflow from
        // underflow.
        if (ec == std::errc::result_out_of_range)
            return scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return value;
    }

    // Not a copy, so the caller's text must live until Run returns.
    std::string_view text_;
    std::size_t pos_ = 0;
    TJSONError error_ = TJSONError::None;
    std::unique_ptr<TJSONData> data_;
    // The innermost open container (the others chain through their next),
    // its last value so far, and where the reader is inside it.
    std::uint32_t open_ = None;
    std::uint32_t last_ = None;
    TState state_ = TState::ObjectStart;
};

TJSONParse ParseJSON(std::string_view text)
{
    return TJSONParser(text).Run();
}

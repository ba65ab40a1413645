#include "Json.h"

#include <charconv>
#include <cmath>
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
    for (std::uint32_t i = nodes[index_].first; i != TJSONData::None; i = nodes[i].next) {
        if (document_->Pool(nodes[i].nameOffset, nodes[i].nameSize) == name)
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
    for (std::uint32_t i = nodes[index_].first; i != TJSONData::None; i = nodes[i].next)
        names.push_back(document_->Pool(nodes[i].nameOffset, nodes[i].nameSize));
    return names;
}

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
        return TextToInt(document_->Pool(node.textOffset, node.textSize), outOfRange);
    case TJSONKind::Float: {
        const double x = node.number;
        if (!(std::fabs(x) <= 2147483648.5))
            return OutOfRange(outOfRange);
        double r = std::floor(x);
        const double fraction = x - r;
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
    case TJSONKind::String: return std::string(document_->Pool(node.textOffset, node.textSize));
    case TJSONKind::Float: {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, node.number, std::chars_format::scientific).ptr;
        std::string text(buffer, end);
        for (char &c : text)
            c = c == 'e' ? 'E' : c;
        return text;
    }
    case TJSONKind::Boolean: return std::string(node.boolean ? "True" : "False");
    default: return std::nullopt;
    }
}

void TJSONData::Clear()
{
    if (nodes_[0].kind != TJSONKind::Object && nodes_[0].kind != TJSONKind::Array)
        return;
    nodes_.resize(1);
    nodes_[0].first = None;
    pool_.clear();
}

class TJSONParser {
public:
    explicit TJSONParser(std::string_view text) : text_(text), data_(std::make_unique<TJSONData>()) {}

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
    enum class TState { ObjectStart, ObjectName, ObjectColon, ObjectValue, ObjectAfterValue,
                        ArrayStart, ArrayValue, ArrayAfterValue };
    struct TFrame {
        std::uint32_t node;
        std::uint32_t last = None;
        TState state;
    };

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

    bool Parse()
    {
        SkipBlanks();
        if (pos_ == text_.size())
            return true; // no value at all: no document, no error
        std::uint32_t name = None, nameSize = 0;
        for (;;) {
            SkipBlanks();
            if (pos_ == text_.size())
                return Fail(TJSONError::UnexpectedEnd);
            TFrame *top = stack_.empty() ? nullptr : &stack_.back();
            const char c = text_[pos_];
            if (top) {
                switch (top->state) {
                case TState::ObjectStart:
                    if (c == '}') {
                        ++pos_;
                        if (!Close())
                            return true;
                        continue;
                    }
                    [[fallthrough]];
                case TState::ObjectName:
                    if (!ParseName(name, nameSize))
                        return false;
                    top->state = TState::ObjectColon;
                    continue;
                case TState::ObjectColon:
                    if (c != ':')
                        return Fail(TJSONError::UnexpectedCharacter);
                    ++pos_;
                    top->state = TState::ObjectValue;
                    continue;
                case TState::ObjectAfterValue:
                case TState::ArrayAfterValue: {
                    const bool object = top->state == TState::ObjectAfterValue;
                    if (c == ',') {
                        ++pos_;
                        top->state = object ? TState::ObjectName : TState::ArrayValue;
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
            if (top) {
                if (top->state == TState::ObjectValue) {
                    data_->nodes_[node].nameOffset = name;
                    data_->nodes_[node].nameSize = nameSize;
                }
                Attach(node);
            }
            if (c == '{' || c == '[') {
                ++pos_;
                data_->nodes_[node].kind = c == '{' ? TJSONKind::Object : TJSONKind::Array;
                stack_.push_back({node, None, c == '{' ? TState::ObjectStart : TState::ArrayStart});
                continue;
            }
            if (!ParseScalar(node))
                return false;
            if (stack_.empty())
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
        TFrame &top = stack_.back();
        if (top.last == None)
            data_->nodes_[top.node].first = node;
        else
            data_->nodes_[top.last].next = node;
        top.last = node;
        top.state = top.state == TState::ObjectValue ? TState::ObjectAfterValue : TState::ArrayAfterValue;
    }

    // Closes the innermost container; false when it was the root.
    bool Close()
    {
        stack_.pop_back();
        return !stack_.empty();
    }

    bool ParseName(std::uint32_t &offset, std::uint32_t &size)
    {
        const char c = text_[pos_];
        if (c == '"' || c == '\'')
            return ParseString(offset, size);
        if (!IsNameStart(c))
            return Fail(TJSONError::UnexpectedCharacter);
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsNameChar(text_[pos_]))
            ++pos_;
        offset = std::uint32_t(data_->pool_.size());
        size = std::uint32_t(pos_ - start);
        data_->pool_.append(text_.substr(start, pos_ - start));
        return true;
    }

    bool ParseScalar(std::uint32_t node)
    {
        TNode &n = data_->nodes_[node];
        const char c = text_[pos_];
        if (c == '"' || c == '\'') {
            n.kind = TJSONKind::String;
            std::uint32_t offset = 0, size = 0;
            if (!ParseString(offset, size))
                return false;
            data_->nodes_[node].textOffset = offset;
            data_->nodes_[node].textSize = size;
            return true;
        }
        if (c == '-' || c == '.' || (c >= '0' && c <= '9'))
            return ParseNumber(node);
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

    bool ParseString(std::uint32_t &offset, std::uint32_t &size)
    {
        const char quote = text_[pos_++];
        std::string &out = data_->pool_;
        offset = std::uint32_t(out.size());
        for (;;) {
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
                if (low >= 0xDC00 && low < 0xE000)
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                else
                    pos_ = back;
            }
            AppendUtf8(code);
        }
        size = std::uint32_t(out.size() - offset);
        return true;
    }

    std::size_t Digits()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
        return pos_ - start;
    }

    bool ParseNumber(std::uint32_t node)
    {
        const bool negative = text_[pos_] == '-';
        if (negative)
            ++pos_;
        const std::size_t intStart = pos_;
        const std::size_t intDigits = Digits();
        std::size_t fracStart = pos_, fracDigits = 0;
        bool isFloat = false;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            isFloat = true;
            ++pos_;
            fracStart = pos_;
            fracDigits = Digits();
        }
        if (intDigits + fracDigits == 0)
            return Fail(TJSONError::InvalidNumber);
        std::string_view exponent;
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            isFloat = true;
            const std::size_t start = pos_++;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
            if (Digits() == 0)
                return Fail(TJSONError::InvalidNumber);
            exponent = text_.substr(start, pos_ - start);
        }
        TNode &n = data_->nodes_[node];
        std::string_view digits = text_.substr(intStart, intDigits);
        if (!isFloat) {
            while (digits.size() > 1 && digits.front() == '0')
                digits.remove_prefix(1);
            n.kind = TJSONKind::Integer;
            n.textOffset = std::uint32_t(data_->pool_.size());
            if (negative && digits != "0")
                data_->pool_ += '-';
            data_->pool_.append(digits);
            n.textSize = std::uint32_t(data_->pool_.size() - n.textOffset);
            return true;
        }
        std::string normal = negative ? "-" : "";
        normal.append(intDigits ? digits : "0");
        normal += '.';
        normal.append(fracDigits ? text_.substr(fracStart, fracDigits) : "0");
        normal.append(exponent);
        double value = 0;
        const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
        if (ec == std::errc::result_out_of_range) {
            // Too large or too small for a double: infinity or zero.
            const bool tiny = exponent.find('-') != std::string_view::npos ||
                              (exponent.empty() && digits.find_first_not_of('0') == std::string_view::npos);
            value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            if (negative)
                value = -value;
        }
        n.kind = TJSONKind::Float;
        n.number = value;
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    TJSONError error_ = TJSONError::None;
    std::unique_ptr<TJSONData> data_;
    std::vector<TFrame> stack_;
};

TJSONParse ParseJSON(std::string_view text)
{
    return TJSONParser(text).Run();
}

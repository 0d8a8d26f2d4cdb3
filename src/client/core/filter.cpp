#include "client/core/filter.h"

#include "client/core/value_codec.h"

#include <cstring>
#include <limits>

namespace treescan::client {

namespace {

using Tokens = std::vector<Filter_Cursor_T::Token>;

// Recursive descent over the tokens; every rule gives none on a malformed expression.
class Parser {
  public:
    explicit Parser(const Tokens& tokens) : tokens_(tokens) {}

    std::optional<FilterNode> Expression() {
        auto node = OrList();
        if (!node || !Take(FTOK_END) || pos_ != tokens_.size())
            return std::nullopt;
        return node;
    }

  private:
    bool At(uint32_t token) const { return pos_ < tokens_.size() && tokens_[pos_].token == token; }
    bool Take(uint32_t token) {
        if (!At(token))
            return false;
        ++pos_;
        return true;
    }

    std::optional<FilterNode> Chain(FilterNode::Kind kind, uint32_t separator,
                                    std::optional<FilterNode> (Parser::*operand)()) {
        auto first = (this->*operand)();
        if (!first || !At(separator))
            return first;
        FilterNode chain;
        chain.kind = kind;
        chain.operands.push_back(std::move(*first));
        while (Take(separator)) {
            auto next = (this->*operand)();
            if (!next)
                return std::nullopt;
            chain.operands.push_back(std::move(*next));
        }
        return chain;
    }

    std::optional<FilterNode> OrList() {
        return Chain(FilterNode::Kind::Or, FTOK_OR, &Parser::Term);
    }
    std::optional<FilterNode> Term() {
        return Chain(FilterNode::Kind::And, FTOK_AND, &Parser::Factor);
    }

    // Nesting deeper than this is refused as malformed rather than risking the stack.
    static constexpr int kMaxDepth = 64;

    std::optional<FilterNode> Factor() {
        if (depth_ >= kMaxDepth)
            return std::nullopt;
        ++depth_;
        auto node = Nested();
        --depth_;
        return node;
    }

    std::optional<FilterNode> Nested() {
        if (Take(FTOK_NOT)) {
            auto operand = Factor();
            if (!operand)
                return std::nullopt;
            FilterNode node;
            node.kind = FilterNode::Kind::Not;
            node.operands.push_back(std::move(*operand));
            return node;
        }
        if (Take(FTOK_LPAREN)) {
            auto inner = OrList();
            if (!inner || !Take(FTOK_RPAREN))
                return std::nullopt;
            return inner;
        }
        if (Take(FTOK_PRESENT)) {
            if (!At(FTOK_ANAME))
                return std::nullopt;
            FilterNode node;
            node.kind = FilterNode::Kind::Present;
            node.attribute = tokens_[pos_++].name;
            return node;
        }
        if (At(FTOK_ANAME) && pos_ + 2 < tokens_.size() && tokens_[pos_ + 1].token == FTOK_EQ &&
            tokens_[pos_ + 2].token == FTOK_AVAL) {
            const auto& value = tokens_[pos_ + 2];
            FilterNode node;
            node.kind = FilterNode::Kind::Equals;
            node.attribute = tokens_[pos_].name;
            node.syntax = value.syntax;
            node.value = value.value;
            pos_ += 3;
            return node;
        }
        return std::nullopt;
    }

    const Tokens& tokens_;
    size_t pos_ = 0;
    int depth_ = 0;
};

} // namespace

std::optional<FilterValue> CopyFilterValue(uint32_t syntax, const void* value) {
    std::optional<FilterValue> copied;
    if (!value)
        return copied;
    if (IsTextSyntax(syntax)) {
        copied.emplace(std::in_place_type<std::string>, static_cast<const char*>(value));
        return copied;
    }
    uint32_t number = 0;
    switch (syntax) {
    case SYN_BOOLEAN:
        number = *static_cast<const Boolean_T*>(value);
        break;
    case SYN_INTEGER:
    case SYN_COUNTER:
    case SYN_TIME:
    case SYN_INTERVAL:
        std::memcpy(&number, value, sizeof(number));
        break;
    default:
        return copied;
    }
    copied.emplace(std::in_place_type<uint32_t>, number);
    return copied;
}

bool EncodeFilter(const Filter_Cursor_T& cursor, ByteWriter& writer) {
    for (const auto& token : cursor.tokens) {
        if (!writer.PutU32(token.token))
            return false;
        if (token.token == FTOK_ANAME && !writer.PutText(token.name))
            return false;
        if (token.token == FTOK_AVAL) {
            const auto* text = std::get_if<std::string>(&token.value);
            bool put =
                writer.PutU32(token.syntax) && writer.PutU32(text ? 1 : 0) &&
                (text ? writer.PutText(*text) : writer.PutU32(std::get<uint32_t>(token.value)));
            if (!put)
                return false;
        }
    }
    return true;
}

std::optional<FilterNode> ParseFilter(ByteReader& reader, uint32_t count) {
    Tokens tokens;
    for (uint32_t i = 0; i < count; ++i) {
        Filter_Cursor_T::Token token;
        auto kind = reader.U32();
        if (!kind)
            return std::nullopt;
        token.token = *kind;
        if (token.token == FTOK_ANAME) {
            auto name = reader.Text();
            if (!name)
                return std::nullopt;
            token.name.assign(*name);
        } else if (token.token == FTOK_AVAL) {
            auto syntax = reader.U32();
            auto isText = reader.U32();
            if (!syntax || !isText)
                return std::nullopt;
            token.syntax = *syntax;
            if (*isText) {
                auto text = reader.Text();
                if (!text)
                    return std::nullopt;
                token.value = std::string(*text);
            } else {
                auto number = reader.U32();
                if (!number)
                    return std::nullopt;
                token.value = *number;
            }
        }
        tokens.push_back(std::move(token));
    }
    return Parser(tokens).Expression();
}

bool IsWellFormed(const Filter_Cursor_T& cursor) {
    return Parser(cursor.tokens).Expression().has_value();
}

} // namespace treescan::client

#include "stores/KeyValues.h"

#include <utility>

#include "files/AsciiText.h"

namespace keyvalues {

namespace {

enum class TokenKind { Text, Open, Close, End, Broken };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text)
    {
        // Some editors save a byte-order mark ahead of the text.
        if (text_.starts_with("\xEF\xBB\xBF")) {
            at_ = 3;
        }
    }

    // The block's keys up to the closing brace at `depth` (the text's end at
    // the top level); false for a file that is not well-formed.
    bool readKeys(Visitor& visitor, int depth)
    {
        for (;;) {
            Token key = next();
            switch (key.kind) {
            case TokenKind::End:
                return depth == 0;  // a block left open is a file cut short
            case TokenKind::Close:
                return depth > 0;
            case TokenKind::Open:
            case TokenKind::Broken:
                return false;
            case TokenKind::Text:
                break;
            }
            Token value = next();
            if (value.kind == TokenKind::Text) {
                visitor.text(std::move(key.text), std::move(value.text));
            } else if (value.kind == TokenKind::Open && depth < MostDepth) {
                visitor.open(std::move(key.text));
                if (!readKeys(visitor, depth + 1)) {
                    return false;
                }
                visitor.close();
            } else {
                return false;
            }
        }
    }

private:
    Token next()
    {
        skipBlanksAndComments();
        if (at_ == text_.size()) {
            return {TokenKind::End, {}};
        }
        const char c = text_[at_];
        if (c == '{' || c == '}') {
            ++at_;
            return {c == '{' ? TokenKind::Open : TokenKind::Close, {}};
        }
        return c == '"' ? quoted() : bare();
    }

    void skipBlanksAndComments()
    {
        while (at_ < text_.size()) {
            if (isSpace(text_[at_])) {
                ++at_;
            } else if (text_.substr(at_, 2) == "//") {
                const std::size_t lineEnd = text_.find('\n', at_);
                at_ = lineEnd == std::string_view::npos ? text_.size() : lineEnd + 1;
            } else {
                return;
            }
        }
    }

    Token quoted()
    {
        std::string text;
        for (++at_; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return {TokenKind::Text, std::move(text)};
            }
            if (c == '\\' && at_ + 1 < text_.size()) {
                ++at_;
                text += unescaped(text_[at_]);
            } else {
                text += c;
            }
        }
        return {TokenKind::Broken, {}};  // no closing quote: cut short
    }

    // An escape Steam does not write stays as it stands, backslash and all.
    static std::string unescaped(char c)
    {
        switch (c) {
        case '\\':
            return "\\";
        case '"':
            return "\"";
        case 'n':
            return "\n";
        case 't':
            return "\t";
        default:
            return std::string{'\\', c};
        }
    }

    Token bare()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && !isSpace(text_[at_]) && text_[at_] != '"' && text_[at_] != '{' &&
               text_[at_] != '}') {
            ++at_;
        }
        return {TokenKind::Text, std::string(text_.substr(start, at_ - start))};
    }

    static bool isSpace(char c) { return ascii::isBlank(c) || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The keys as Nodes. A block's keys go to its node's children: its node is
// the last of those that hold it, which get no more until the block ends, so
// it stays where it is meanwhile.
class TreeBuilder : public Visitor {
public:
    std::vector<Node> top;

    void text(std::string key, std::string value) override
    {
        open_.back()->push_back(Node{std::move(key), std::move(value), {}, false});
    }

    void open(std::string key) override
    {
        std::vector<Node>& nodes = *open_.back();
        nodes.push_back(Node{std::move(key), {}, {}, true});
        open_.push_back(&nodes.back().children);
    }

    void close() override { open_.pop_back(); }

private:
    std::vector<std::vector<Node>*> open_{&top};
};

}  // namespace

bool visit(std::string_view text, Visitor& visitor)
{
    Reader reader(text);
    return reader.readKeys(visitor, 0);
}

std::optional<std::vector<Node>> parse(std::string_view text)
{
    TreeBuilder tree;
    if (!visit(text, tree)) {
        return std::nullopt;
    }
    return std::move(tree.top);
}

const Node* blockOf(const std::vector<Node>& nodes, std::string_view key)
{
    for (const Node& node : nodes) {
        if (node.isBlock && ascii::sameName(node.key, key)) {
            return &node;
        }
    }
    return nullptr;
}

std::optional<std::string> textOf(const std::vector<Node>& nodes, std::string_view key)
{
    for (const Node& node : nodes) {
        if (!node.isBlock && ascii::sameName(node.key, key)) {
            return node.text;
        }
    }
    return std::nullopt;
}

}  // namespace keyvalues

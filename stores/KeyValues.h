// Valve's KeyValues text, the form of Steam's library list and its games'
// manifests: keys that each hold a text or a block of further keys,
//     "AppState" { "appid" "2229880" "installdir" "Some Game" }
// Texts are quoted ("\\" stands for a backslash, "\"" for a quote, "\n" and
// "\t" for a line break and a tab) or, less often, bare words; "//" starts
// a comment that runs to the end of its line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keyvalues {

struct Node {
    std::string key;
    std::string text;            // a text's own; empty for a block
    std::vector<Node> children;  // a block's keys, in the file's order
    bool isBlock = false;
};

// Deeper blocks than any Steam writes mark a file as junk; it also bounds
// the reader's recursion.
inline constexpr int MostDepth = 32;

// The keys at the text's top level, or nullopt for text that is not whole,
// well-formed KeyValues: cut short (a quote or a block left open, a key
// without its value), a stray closing brace, or blocks nested deeper than
// MostDepth.
std::optional<std::vector<Node>> parse(std::string_view text);

// Told of the keys one by one, in the file's order, as the text is read: for
// a reader that wants a few keys of a large file and need not keep the rest.
class Visitor {
public:
    Visitor() = default;
    Visitor(const Visitor&) = delete;
    Visitor& operator=(const Visitor&) = delete;
    Visitor(Visitor&&) = delete;
    Visitor& operator=(Visitor&&) = delete;
    virtual ~Visitor() = default;

    // A key that holds a text.
    virtual void text(std::string key, std::string value) = 0;
    // A key that holds a block: its keys come next, up to close().
    virtual void open(std::string key) = 0;
    virtual void close() = 0;
};

// Reads the text as parse does, telling `visitor` of each key; false for
// text that parse refuses, of which the visitor may have been told a part.
bool visit(std::string_view text, Visitor& visitor);

// The first of `nodes` named `key`, in any letter case of A to Z, that is a
// block (or a text, for textOf); nullptr or nullopt when there is none.
const Node* blockOf(const std::vector<Node>& nodes, std::string_view key);
std::optional<std::string> textOf(const std::vector<Node>& nodes, std::string_view key);

}  // namespace keyvalues

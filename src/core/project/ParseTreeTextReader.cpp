/*
 * Builds a tree from the text form, with a stack of open blocks in place of recursion. readNode
 * reads what stands after an '=' or an item's key and pushes a block when a non-empty "{" follows;
 * step then advances the innermost block by one token group until the stack is empty. Nodes are
 * filled as they are read, so a syntax error, thrown by the scanner, leaves the earlier part in
 * place.
 */
#include "core/node/DtaScriptVariable.h"
#include "core/project/ParseTreeFiles.h"
#include "core/project/ParseTreeTextScanner.h"

#include <vector>

namespace Quarnefold {

namespace {

// A block being read and what it expects next.
struct OpenBlock {
    // For { .a = "1", ["x"] } the phases run member, afterMember, member, firstItem, afterItem,
    // afterMember, and then '}' pops the block.
    enum Phase { member, afterMember, firstItem, item, afterItem };
    DtaScriptVariable* node;
    Phase phase;
};

class TreeReader {
public:
    // The scanner keeps a view, so the text must outlive the reader.
    explicit TreeReader(std::string_view text) : scanner_(text) {}

    void readFile(DtaScriptVariable& top) {
        std::string savedName; // the complete name of the saved node; not used
        scanner_.skipEmpty();
        if (!scanner_.readString(savedName))
            scanner_.fail("complete name of the parse tree to load is expected between double quotes");
        scanner_.skipEmpty();
        if (!scanner_.readIfChar('=')) scanner_.fail("'=' expected");
        readNode(top);
        // A top node without a block leaves the stack empty, and the loop does not run.
        while (!open_.empty())
            step();
        // Whatever follows the top node is not read.
    }

private:
    // Reads the value or reference of a node; when a block follows, opens it.
    void readNode(DtaScriptVariable& node) {
        std::string value;
        bool hasValue = false;
        scanner_.skipEmpty();
        if (scanner_.readIfChar('&')) {
            std::string word;
            scanner_.skipEmpty();
            if (!scanner_.readIdentifier(word) || word != "ref")
                scanner_.fail("reference node should be announced by '&ref'");
            scanner_.skipEmpty();
            std::string target; // loaded as the plain text that follows
            if (!scanner_.readString(target)) scanner_.fail("reference node expected between double quotes");
            scanner_.skipEmpty();
            if (scanner_.readIfChar('=')) {
                scanner_.skipEmpty();
                if (!scanner_.readString(value))
                    scanner_.fail("syntax error: value expected between double quotes");
                hasValue = true;
            }
        } else {
            // A failed read consumes nothing, so a '{' standing here without a value is still
            // there for the test below.
            hasValue = scanner_.readString(value);
        }
        // Called even when no string was read, with an empty view, so that each node read has its
        // value set.
        node.setValue(hasValue ? std::string_view(value) : std::string_view());
        scanner_.skipEmpty();
        if (!scanner_.readIfChar('{')) return;
        scanner_.skipEmpty();
        // "{ }" has to be closed here, because the member phase accepts only '.' or '['.
        if (scanner_.readIfChar('}')) return;
        open_.push_back({&node, OpenBlock::member});
    }

    void step() {
        // This reference holds only until readNode, whose push_back may move the stack. That is
        // why each case sets the next phase before it calls readNode and does not use the block
        // afterwards.
        OpenBlock& block = open_.back();
        DtaScriptVariable* node = block.node;
        scanner_.skipEmpty();
        switch (block.phase) {
        case OpenBlock::member:
            if (scanner_.readIfChar('.')) {
                std::string name;
                scanner_.skipEmpty();
                if (!scanner_.readIdentifier(name)) scanner_.fail("attribute name expected");
                scanner_.skipEmpty();
                if (!scanner_.readIfChar('=')) scanner_.fail("syntax error, '=' expected");
                block.phase = OpenBlock::afterMember;
                readNode(*node->insertNode(name));
            } else if (scanner_.readIfChar('[')) {
                block.phase = OpenBlock::firstItem;
            } else {
                scanner_.fail("syntax error");
            }
            return;
        // A comma leads back to member, which wants '.' or '[', so a comma just before '}' is a
        // syntax error.
        case OpenBlock::afterMember:
            if (scanner_.readIfChar(','))
                block.phase = OpenBlock::member;
            else if (scanner_.readIfChar('}'))
                open_.pop_back();
            else
                scanner_.fail("syntax error, '}' expected");
            return;
        case OpenBlock::firstItem:
            // "[ ]" is an empty array: no item at all.
            if (scanner_.readIfChar(']')) {
                block.phase = OpenBlock::afterMember;
                return;
            }
            [[fallthrough]];
        case OpenBlock::item: {
            block.phase = OpenBlock::afterItem;
            const std::size_t start = scanner_.position();
            std::string key;
            // The string may be a key or a value, and only the next token tells. In ["k":"v", "w"]
            // the first string is followed by ':' and names an item; the second is not, so the
            // position goes back to its quote and readNode reads "w" again as a value.
            if (scanner_.readString(key)) {
                scanner_.skipEmpty();
                if (scanner_.readIfChar(':')) {
                    readNode(*node->addItem(key));
                    return;
                }
                // A bare string is the value of a pushed item.
                scanner_.setPosition(start);
            }
            // Also reached when no string stands here, for an item that starts with '{' or '&ref'.
            readNode(*node->pushItem(std::string_view()));
            return;
        }
        case OpenBlock::afterItem:
            if (scanner_.readIfChar(','))
                block.phase = OpenBlock::item;
            else if (scanner_.readIfChar(']'))
                block.phase = OpenBlock::afterMember;
            else
                scanner_.fail("syntax error, ']' expected");
            return;
        }
    }

    ParseTreeTextScanner scanner_;
    // Blocks from the outermost to the innermost; the last one is the one being read.
    std::vector<OpenBlock> open_;
};

} // namespace

void loadParseTree(std::string_view text, DtaScriptVariable& node) {
    TreeReader(text).readFile(node);
}

} // namespace Quarnefold

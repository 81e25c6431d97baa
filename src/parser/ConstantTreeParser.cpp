// Constant trees: the literal trees in braces that declarations and
// assignments accept, with attributes, arrays of items and keyed items.
#include "commands/ExprScriptConstantTree.h"
#include "commands/Motifs.h"
#include "core/stream/UtlTextStream.h"
#include "parser/DtaScript.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

// Reads an expression, a tree in braces, or both. In `"a" {.x = 1}` the expression "a" becomes the
// value of the tree; an item that starts with '{' has no value expression.
ExprPtr DtaScript::parseConstantTreeItem(GrfBlock& block, UtlTextStream& stream) {
    skip(stream);
    ExprPtr value;
    if (stream.peekChar() != '{') value = parseExpression(block, stream);
    // Gives null when no '{' follows, which is how a plain expression is told from one with a tree
    // attached.
    ExprPtr tree = parseConstantTree(block, stream);
    if (!tree) return value;
    // The cast holds because parseConstantTree returns either null or an ExprScriptConstantTree.
    if (value) static_cast<ExprScriptConstantTree&>(*tree).setValueExpression(std::move(value));
    return tree;
}

ExprPtr DtaScript::parseConstantTree(GrfBlock& block, UtlTextStream& stream) {
    // This method and parseConstantTreeItem call each other for nested braces, so the check runs
    // at every depth.
    checkNesting(stream);
    if (!accept(stream, '{')) return nullptr;
    auto tree = std::make_unique<ExprScriptConstantTree>();
    if (accept(stream, '}')) return tree;
    // `current` is set by `.name = ...` and `[...]` parts, `legacy` by bare items. One tree may
    // use only one style: `{.a = 1, 2}` fails once the 2 has been read.
    bool current = false;
    bool legacy = false;
    for (;;) {
        skip(stream);
        int c = stream.peekChar();
        if (c == '.') {
            stream.readChar();
            skip(stream);
            std::string name;
            if (!stream.readIdentifier(name)) fail(stream, "syntax error: attribute name expected");
            expect(stream, '=', "syntax error: '=' expected");
            if (accept(stream, '&')) {
                if (!stream.readIfEqualToIdentifier("ref"))
                    fail(stream, "syntax error: '&ref' expected to announce a reference node");
                // `.next = &ref x` is stored under "&next" and holds a variable expression; the
                // prefix keeps a reference apart from a plain attribute `next`.
                tree->setAttribute("&" + name, parseVariableExpression(block, stream));
            } else {
                tree->setAttribute(name, parseConstantTreeItem(block, stream));
            }
            current = true;
        } else if (c == '[') {
            stream.readChar();
            // An empty `[]` adds no item but still counts as the current style.
            if (!accept(stream, ']')) {
                do {
                    skip(stream);
                    int first = stream.peekChar();
                    if (first == ',' || first == ']')
                        fail(stream, "syntax error: key or item expression expected");
                    ExprPtr entry = parseConstantTreeItem(block, stream);
                    // Only the ':' shows that the entry just read was a key, so the ban on trees
                    // as keys is checked afterwards. In `["k" : 1, 2]` the first entry is keyed
                    // and the second is a plain item.
                    if (accept(stream, ':')) {
                        if (dynamic_cast<ExprScriptConstantTree*>(entry.get()) != nullptr)
                            fail(stream, "syntax error: a dictionary key cannot be a constant tree");
                        skip(stream);
                        int next = stream.peekChar();
                        if (next == ',' || next == ']')
                            fail(stream, "syntax error: malformed item expression");
                        tree->addItemWithKey(std::move(entry), parseConstantTreeItem(block, stream));
                    } else {
                        tree->addItem(std::move(entry));
                    }
                } while (accept(stream, ','));
                expect(stream, ']', "']' expected to end a constant array");
            }
            current = true;
        } else {
            ExprPtr item = parseConstantTreeItem(block, stream);
            if (!item) fail(stream, "syntax error: key or item expression expected");
            tree->addItem(std::move(item));
            legacy = true;
        }
        if (current && legacy)
            fail(stream, "syntax error: cannot melt both deprecated and legacy constant tree syntax");
        if (accept(stream, ',')) continue;
        expect(stream, '}', "'}' expected to end a constant tree");
        return tree;
    }
}

} // namespace Quarnefold

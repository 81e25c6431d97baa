/*
 * Writes a tree in the text form, keeping the unfinished blocks on a stack of its own. beginNode
 * writes a node's reference or value and tells whether a block follows; if so the node is pushed,
 * and the main loop writes one child of the innermost block per turn, or closes it. All output
 * collects in a TextSink, which passes it to the stream in pieces.
 */
#include "core/node/DtaScriptVariable.h"
#include "core/project/ParseTreeFiles.h"
#include "core/text/Escapes.h"

#include <vector>

namespace Quarnefold {

namespace {

// Writes through one reusable buffer, handed to the stream in large pieces.
class TextSink {
public:
    // Twice the flush threshold is reserved because the buffer is tested only between children and
    // can run past the threshold.
    explicit TextSink(std::ostream& out) : out_(out) { buffer_.reserve(chunk * 2); }
    // Hands over the last, partly filled piece; nothing else does so at the end of a save.
    ~TextSink() { flush(); }

    std::string& text() { return buffer_; }
    void tabs(int count) { buffer_.append(static_cast<std::size_t>(count), '\t'); }
    void quoted(std::string_view text) {
        buffer_ += '"';
        appendCLikeString(buffer_, text);
        buffer_ += '"';
    }
    void maybeFlush() {
        if (buffer_.size() >= chunk) flush();
    }
    void flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

private:
    static constexpr std::size_t chunk = 1 << 16;
    std::ostream& out_;
    std::string buffer_;
};

// A node whose block is being written: the position among its attributes,
// then its items, that comes next.
struct OpenBlock {
    const DtaScriptVariable* node;
    int indent;
    // One counter runs over both kinds of children. With 2 attributes and 3 items, steps 0 and 1
    // are attributes, 2 to 4 are items, and 5 closes the block.
    int next;
};

// Writes what stands before a node's block; true when a block follows.
bool beginNode(TextSink& sink, const DtaScriptVariable& node) {
    // The target is written by name only and never entered, so a reference cannot lead the writer
    // into a loop.
    if (const DtaScriptVariable* target = node.getReference()) {
        // An iterator is written as a reference to its current item.
        sink.text() += "&ref ";
        sink.quoted(target->getCompleteName());
        const std::string_view value = node.getValueView();
        if (!value.empty()) {
            sink.text() += " = ";
            sink.quoted(value);
        }
        return false;
    }
    const std::string_view value = node.getValueView();
    const DtaArrayContainer* array = node.getOwnArray();
    // An empty array counts as no block, so "[ ]" is never written.
    const bool hasBlock = node.getAttributeCount() > 0 || (array != nullptr && !array->empty());
    if (!value.empty())
        sink.quoted(value);
    else if (!hasBlock)
        sink.text() += "\"\"";
    if (hasBlock) sink.text() += " {";
    return hasBlock;
}

} // namespace

void saveParseTreeToText(std::ostream& out, const DtaScriptVariable& node) {
    TextSink sink(out);
    sink.quoted(node.getCompleteName());
    sink.text() += " = ";
    std::vector<OpenBlock> open;
    if (beginNode(sink, node)) open.push_back({&node, 0, 0});
    while (!open.empty()) {
        sink.maybeFlush();
        // A copy, because the push at the end of the loop may move the stack.
        const OpenBlock block = open.back();
        const DtaAttributeList& attributes = block.node->getAttributes();
        const DtaArrayContainer* array = block.node->getOwnArray();
        const int attributeCount = attributes.size();
        const int itemCount = array != nullptr ? array->size() : 0;
        // The stored counter advances before the child is pushed, so the parent resumes at its
        // next child once the child's block is closed.
        const int step = open.back().next++;
        const DtaScriptVariable* child = nullptr;
        int childIndent = 0;
        if (step < attributeCount) {
            if (step > 0) sink.text() += ',';
            sink.text() += '\n';
            sink.tabs(block.indent + 1);
            sink.text() += '.';
            sink.text() += NameTable::text(attributes[step].name);
            sink.text() += " = ";
            child = attributes[step].node;
            childIndent = block.indent + 1;
        } else if (step < attributeCount + itemCount) {
            const int position = step - attributeCount;
            if (position == 0) {
                // The array follows the last attribute as one more member of the block, hence the
                // comma.
                if (attributeCount > 0) sink.text() += ',';
                sink.text() += '\n';
                sink.tabs(block.indent + 1);
                sink.text() += '[';
            } else {
                sink.text() += ',';
            }
            child = array->at(position);
            sink.text() += '\n';
            sink.tabs(block.indent + 2);
            // The key is written even when empty: without it and the ':', the reader would take
            // the value for a bare string and push the item without a key.
            sink.quoted(child->getNameView());
            sink.text() += ':';
            childIndent = block.indent + 2;
        } else {
            // Brackets close only if an item was written, since '[' goes out with the first one.
            if (itemCount > 0) {
                sink.text() += '\n';
                sink.tabs(block.indent + 1);
                sink.text() += ']';
            }
            sink.text() += '\n';
            sink.tabs(block.indent);
            sink.text() += '}';
            open.pop_back();
            continue;
        }
        if (beginNode(sink, *child)) open.push_back({child, childIndent, 0});
    }
    sink.text() += '\n';
}

} // namespace Quarnefold

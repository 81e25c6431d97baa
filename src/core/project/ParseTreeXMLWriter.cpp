/*
 * Writes a tree as nested XML elements, with a stack of open elements in place of recursion.
 * beginElement writes a start tag with the key, reference or value as XML attributes, and either
 * ends the element at once or reports that children follow. In that case the loop pushes the node,
 * writes its items and then its attributes as child elements, and ends with the closing tag.
 */
#include "core/node/DtaScriptVariable.h"
#include "core/project/ParseTreeFiles.h"
#include "core/stream/UtlXMLStream.h"

#include <vector>

namespace Quarnefold {

namespace {

// An element whose children are being written: the node's items come first,
// then its attributes.
struct OpenElement {
    const DtaScriptVariable* node;
    // Kept until the children are done, because the closing tag needs the same name.
    std::string tag;
    int next;
};

// Writes the start of an element; true when it has children to follow.
bool beginElement(UtlXMLStream& out, const DtaScriptVariable& node, const std::string& tag, bool isItem) {
    // The tag stays open while key, reference and value are added, so these must all come before
    // either tag end.
    out.writeStartTagBeginning(tag);
    if (isItem) out.writeStringAttribute("__KEY", std::string(node.getNameView()));
    // A reference ends here: its own value and children are not written.
    if (const DtaScriptVariable* target = node.getReference()) {
        out.writeStringAttribute("__REFERENCE", target->getCompleteName());
        out.writeEmptyTagEnd();
        return false;
    }
    const std::string_view value = node.getValueView();
    if (!value.empty()) out.writeStringAttribute("__VALUE", std::string(value));
    const DtaArrayContainer* array = node.getOwnArray();
    if (node.getAttributeCount() == 0 && (array == nullptr || array->empty())) {
        out.writeEmptyTagEnd();
        return false;
    }
    out.writeStartTagEnd();
    return true;
}

} // namespace

void saveParseTreeToXML(UtlXMLStream& out, const DtaScriptVariable& node, std::string_view tag) {
    static const std::string itemTag = "__ARRAY_ENTRY";
    std::vector<OpenElement> open;
    std::string topTag(tag.empty() ? node.getNameView() : tag);
    if (beginElement(out, node, topTag, false)) open.push_back({&node, std::move(topTag), 0});
    while (!open.empty()) {
        // Valid only until a push_back below, which may move the stack; the counter is therefore
        // advanced first.
        OpenElement& element = open.back();
        const DtaArrayContainer* array = element.node->getOwnArray();
        const int itemCount = array != nullptr ? array->size() : 0;
        const DtaAttributeList& attributes = element.node->getAttributes();
        const int step = element.next++;
        if (step < itemCount) {
            const DtaScriptVariable* item = array->at(step);
            if (beginElement(out, *item, itemTag, true)) open.push_back({item, itemTag, 0});
        } else if (step < itemCount + attributes.size()) {
            // With 2 items and 1 attribute, step 2 takes attribute 0 and step 3 writes the closing
            // tag.
            const DtaAttributeEntry& entry = attributes[step - itemCount];
            std::string name(NameTable::text(entry.name));
            if (beginElement(out, *entry.node, name, false)) open.push_back({entry.node, std::move(name), 0});
        } else {
            out.writeEndTagAfterAttributes(element.tag);
            open.pop_back();
        }
    }
}

} // namespace Quarnefold

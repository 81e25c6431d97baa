/*
 * Turns a tree of script variables into named types with counts, then writes those types as nested
 * XML elements. The walk and the writer meet in one process-wide map of records keyed by attribute
 * name. Each extraction empties that map first, so a reference kept from an earlier one dangles.
 * Extraction has to come before writing, because the writer only reads the counts.
 */
#include "core/project/DtaProjectType.h"

#include "UtlException.h"
#include "core/files/CheckedFileOutput.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlXMLStream.h"

#include <unordered_set>
#include <vector>

namespace Quarnefold {

namespace {

// Records sit behind unique_ptr, so a type keeps its address while others are added. The pointers
// in `Occurrence` and on the work stack rely on that until `clearAll`.
std::map<std::string, std::unique_ptr<DtaProjectType>>& records() {
    static std::map<std::string, std::unique_ptr<DtaProjectType>> all;
    return all;
}

// Whole percent, rounded down: 2 of 3 gives "optional[66%]", 1 of 200 gives "optional[0%]". The
// product is computed in long long so that a large count times 100 cannot overflow an int, and a
// total of zero never reaches the division.
std::string frequency(int occurrences, int total) {
    if (occurrences == total || total <= 0) return "compulsory";
    return "optional[" + std::to_string(static_cast<long long>(occurrences) * 100 / total) + "%]";
}

} // namespace

DtaProjectType* DtaProjectType::getType(const std::string& name) {
    auto found = records().find(name);
    return found == records().end() ? nullptr : found->second.get();
}

void DtaProjectType::clearAll() {
    records().clear();
}

DtaProjectType& DtaProjectType::findOrCreate(const std::string& name) {
    auto& slot = records()[name];
    if (!slot) slot = std::make_unique<DtaProjectType>(name);
    return *slot;
}

DtaProjectType& DtaProjectType::extractTypes(DtaScriptVariable& root) {
    clearAll();
    DtaProjectType& project = findOrCreate("project");
    project.addNode(root);
    return project;
}

DtaProjectType& DtaProjectType::extractProjectTypes() {
    return extractTypes(DtaGlobalProject::getInstance().getRoot());
}

void DtaProjectType::addNode(DtaScriptVariable& top) {
    // Depth first with an explicit stack, so that no tree is too deep; an
    // array stays marked as being walked until its last item is done.
    struct Work {
        enum Kind { visitNode, visitItem, leaveArray };
        Kind kind;
        DtaProjectType* type;
        DtaScriptVariable* node;
        const DtaArrayContainer* array;
    };
    std::vector<Work> work{{Work::visitNode, this, &top, nullptr}};
    std::unordered_set<const DtaArrayContainer*> walking;
    while (!work.empty()) {
        // Taken by value: the pushes below may reallocate the stack and would leave a reference
        // dangling.
        const Work next = work.back();
        work.pop_back();
        DtaProjectType& type = *next.type;
        switch (next.kind) {
        case Work::leaveArray:
            walking.erase(next.array);
            break;
        case Work::visitNode: {
            ++type.nodes_;
            const DtaAttributeList& attributes = next.node->getAttributes();
            for (int i = attributes.size(); i-- > 0;) {
                const std::string name(NameTable::text(attributes[i].name));
                DtaProjectType& attributeType = findOrCreate(name);
                Occurrence& seen = type.attributes_[name];
                seen.type = &attributeType;
                ++seen.occurrences;
                work.push_back({Work::visitNode, &attributeType, attributes[i].node, nullptr});
            }
            const DtaArrayContainer* array = next.node->getArray();
            // Only an array that encloses the current node is skipped. Once left, the same array
            // met again through another reference is counted again.
            if (array != nullptr && !array->empty() && walking.insert(array).second) {
                // Pushed before the items, so it is popped after the last item and everything
                // below it. The backward loop then puts item 0 on top of the stack.
                work.push_back({Work::leaveArray, &type, nullptr, array});
                for (int i = array->size(); i-- > 0;)
                    work.push_back({Work::visitItem, &type, array->at(i), nullptr});
            }
            break;
        }
        // An item gets no type of its own: it counts for the type that holds the array, and its
        // attributes go into a separate map so that their frequency is measured against items, not
        // nodes.
        case Work::visitItem: {
            ++type.arrayItems_;
            const DtaAttributeList& attributes = next.node->getAttributes();
            for (int i = attributes.size(); i-- > 0;) {
                const std::string name(NameTable::text(attributes[i].name));
                DtaProjectType& attributeType = findOrCreate(name);
                Occurrence& seen = type.arrayItemAttributes_[name];
                seen.type = &attributeType;
                ++seen.occurrences;
                work.push_back({Work::visitNode, &attributeType, attributes[i].node, nullptr});
            }
            break;
        }
        }
    }
}

void DtaProjectType::saveToXML(UtlXMLStream& out, DtaProjectType& top, std::set<std::string>& beingWritten) {
    static const std::string arrayTag = "__ARRAY_TYPE";
    // An element being written: its nested attribute types first, then those
    // of its array items, each map walked in name order.
    struct OpenType {
        DtaProjectType* type;
        bool inArrayItems;
        std::map<std::string, Occurrence>::const_iterator next;
        bool arrayOpened;
    };
    std::vector<OpenType> open;
    // Leaf attributes must go out while the start tag is still open; an attribute seen on 3 of 4
    // nodes becomes "optional[75%]". A type already open higher up writes nothing and is not
    // pushed, which ends cycles between types.
    auto enter = [&](DtaProjectType& type) {
        if (!beingWritten.insert(type.name_).second) return;
        out.writeStartTagBeginning(type.name_);
        for (const auto& [name, seen] : type.attributes_)
            if (seen.type->isLeaf()) out.writeStringAttribute(name, frequency(seen.occurrences, type.nodes_));
        out.writeStartTagEnd();
        open.push_back({&type, false, type.attributes_.begin(), false});
    };
    enter(top);
    while (!open.empty()) {
        OpenType& element = open.back();
        DtaProjectType& type = *element.type;
        const auto& entries = element.inArrayItems ? type.arrayItemAttributes_ : type.attributes_;
        while (element.next != entries.end() && element.next->second.type->isLeaf())
            ++element.next;
        if (element.next != entries.end()) {
            DtaProjectType& nested = *element.next->second.type;
            // Advance before `enter`, whose push may move the stack; afterwards `element` can no
            // longer be used to step on.
            ++element.next;
            // Reached with the tag unopened only when the items have no leaf attribute; otherwise
            // the switch to array items below has already written it.
            if (element.inArrayItems && !element.arrayOpened) {
                out.writeStartTagBeginning(arrayTag);
                out.writeStartTagEnd();
                element.arrayOpened = true;
            }
            enter(nested); // may move `element`
            continue;
        }
        // Nested attribute types are done, so the element turns to its array items. Their leaf
        // attributes share one start tag, opened by the first of them; with no leaf the tag waits
        // for the first nested type.
        if (!element.inArrayItems) {
            for (const auto& [name, seen] : type.arrayItemAttributes_) {
                if (!seen.type->isLeaf()) continue;
                if (!element.arrayOpened) out.writeStartTagBeginning(arrayTag);
                element.arrayOpened = true;
                out.writeStringAttribute(name, frequency(seen.occurrences, type.arrayItems_));
            }
            if (element.arrayOpened) out.writeStartTagEnd();
            // The flag and the iterator change together, since the flag selects the map that
            // `next` is compared against.
            element.inArrayItems = true;
            element.next = type.arrayItemAttributes_.begin();
            continue;
        }
        if (element.arrayOpened) out.writeEndTag(arrayTag);
        out.writeEndTag(type.name_);
        // Lets the same type be written in full again under a sibling; only nesting inside itself
        // is barred.
        beingWritten.erase(type.name_);
        open.pop_back();
    }
}

// The file is opened before the extraction, so a failed open throws with the former records still
// in place.
void saveProjectTypes(const std::string& fileName) {
    CheckedFileOutput out(fileName);
    if (!out.isOpen()) throw UtlException("unable to open file \"" + fileName + "\" for writing");
    {
        UtlXMLStream xml(out);
        std::set<std::string> beingWritten;
        DtaProjectType::saveToXML(xml, DtaProjectType::extractProjectTypes(), beingWritten);
    }
    out.closeOrThrow();
}

} // namespace Quarnefold

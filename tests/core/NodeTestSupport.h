// A listener that writes every notification it receives into a log.
#pragma once

#include <string>
#include <vector>

#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

// Turns each callback into one line of the form "name event", so a test can compare a whole
// sequence of notifications with a list of strings. The destructor logs too, which makes it
// visible when a node deletes its listener.
class RecordingListener : public DtaNodeListener {
public:
    RecordingListener(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~RecordingListener() override { add("deleted"); }
    void onSetValue(const char* value) override {
        // A null pointer means the value was dropped and is logged as "null", the same line the
        // text "null" would give.
        add("setValue(" + std::string(value ? value : "null") + ")");
    }
    void onConcatenateValue(const char* text) override {
        add("concatenate(" + std::string(text ? text : "") + ")");
    }
    void onSetReference(DtaScriptVariable* target) override { add("setReference(" + name(target) + ")"); }
    void onSetExternalValue(DtaExternalValueNode*) override { add("setExternalValue"); }
    void onSetIterator(DtaIteratorSlot*) override { add("setIterator"); }
    void onAddAttribute(DtaScriptVariable* attribute) override {
        add("addAttribute(" + name(attribute) + ")");
    }
    void onRemoveAttribute(DtaScriptVariable* attribute) override {
        add("removeAttribute(" + name(attribute) + ")");
    }
    void onArrayHasChanged() override { add("arrayHasChanged"); }
    void onClearContent() override { add("clearContent"); }
    void onDelete() override { add("onDelete"); }

private:
    static std::string name(DtaScriptVariable* node) {
        return node ? std::string(node->getNameView()) : "null";
    }
    void add(const std::string& event) { log_.push_back(name_ + " " + event); }

    // Held by reference and still written by the destructor, so the vector must outlive the
    // listener and therefore the node that deletes it.
    std::vector<std::string>& log_;
    std::string name_;
};

} // namespace Quarnefold

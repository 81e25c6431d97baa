// Observers of one node: the debugger's watchpoints hang on a node through
// these and are told of every change to its value, attributes and array.
#pragma once

#include <cstddef>
#include <vector>

namespace Quarnefold {

class DtaScriptVariable;
class DtaExternalValueNode;
struct DtaIteratorSlot;

class DtaNodeListener {
public:
    virtual ~DtaNodeListener() = default;

    /// Before a text is set (null for no value), and with null when the node
    /// loses its reference.
    virtual void onSetValue(const char* value) = 0;
    /// Before text is appended.
    virtual void onConcatenateValue(const char* text) = 0;
    /// After the node became a reference.
    virtual void onSetReference(DtaScriptVariable* target) = 0;
    /// After the node received an external value.
    virtual void onSetExternalValue(DtaExternalValueNode* value) = 0;
    /// After the node became an iterator variable.
    virtual void onSetIterator(DtaIteratorSlot* slot) = 0;
    /// After an attribute was appended.
    virtual void onAddAttribute(DtaScriptVariable* attribute) = 0;
    /// Before an attribute is deleted.
    virtual void onRemoveAttribute(DtaScriptVariable* attribute) = 0;
    /// After the array changed in any way.
    virtual void onArrayHasChanged() = 0;
    /// At the end of `clearNode`.
    virtual void onClearContent() = 0;
    /// The node is being destroyed; the listener is deleted right after.
    virtual void onDelete() = 0;

    /// The observed node, set by `DtaScriptVariable::addListener`.
    DtaScriptVariable* getNode() const { return node_; }

private:
    friend class DtaNodeListenerBag;
    DtaScriptVariable* node_ = nullptr;
};

/// The listeners of one node, in registration order; owns them.
class DtaNodeListenerBag {
public:
    explicit DtaNodeListenerBag(DtaScriptVariable* owner) : owner_(owner) {}
    /// Sends `onDelete` to each listener in order and deletes it.
    ~DtaNodeListenerBag();
    DtaNodeListenerBag(const DtaNodeListenerBag&) = delete;
    DtaNodeListenerBag& operator=(const DtaNodeListenerBag&) = delete;

    /// Takes ownership and points the listener at the owner.
    void add(DtaNodeListener* listener);
    /// Removes every occurrence and deletes the listener; false when it
    /// observes another node or is not here.
    bool remove(DtaNodeListener* listener);
    bool empty() const { return listeners_.empty(); }
    DtaScriptVariable* getOwner() const { return owner_; }

    /// Calls f on each listener in registration order. A listener may remove
    /// listeners of the bag meanwhile; removed ones are not called.
    template <class F>
    void notify(F&& f) {
        ++notifying_;
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            if (DtaNodeListener* l = listeners_[i]) f(*l);
        }
        if (--notifying_ == 0 && holes_) compact();
    }

private:
    void compact();

    DtaScriptVariable* owner_;
    std::vector<DtaNodeListener*> listeners_;
    int notifying_ = 0;
    bool holes_ = false;
};

} // namespace Quarnefold

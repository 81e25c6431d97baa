// Handles on parse-tree nodes for code outside the interpreter: the programs
// that the C++ translation writes declare their variables and parameters with
// them. A `CppParsingTree_var` names a node that lives elsewhere; a
// `CppParsingTree_value` owns a fresh nameless node that dies with it; a
// `CppParsingTree_global` binds to a global variable of the project.
// Public header: C++17, standard headers only; nodes are opaque.
#ifndef QUARNEFOLD_CPPPARSINGTREE_H
#define QUARNEFOLD_CPPPARSINGTREE_H

#include <string>
#include <vector>

namespace Quarnefold {

class DtaScriptVariable;

/// A handle keeps the node it was given without following it and follows
/// references when it is used; a null handle reads as no value, and every
/// reading step from it gives a null handle again.
///
/// An array item reached by key or position is followed one step only, as a
/// script path to it is: the step answers the node that the item refers to
/// (the item itself when it refers to none), and the handle uses that very
/// node where a script would, for writes, copies, references and the
/// built-ins; reading and further steps follow its references as usual.
/// `CppParsingTree_var(h.getInternalNode())` is a plain handle on that node.
class CppParsingTree_var {
public:
    CppParsingTree_var() : node_(nullptr), itself_(false) {}
    CppParsingTree_var(DtaScriptVariable* node) : node_(node), itself_(false) {}
    CppParsingTree_var(const CppParsingTree_var& other) : node_(other.node_), itself_(other.itself_) {}
    CppParsingTree_var& operator=(const CppParsingTree_var& other) {
        node_ = other.node_;
        itself_ = other.itself_;
        return *this;
    }

    DtaScriptVariable* getInternalNode() const { return node_; }
    /// The node that a use of the handle reaches, references followed; null
    /// for a null handle. So the built-ins of "KXRuntime.h", which take
    /// nodes, are called with handles.
    operator DtaScriptVariable*() const;
    bool isNull() const { return node_ == nullptr; }

    // --- values ---
    /// The text value, NULL for a null handle or a node without value.
    const char* getValue() const;
    std::string getStringValue() const;
    int getIntValue() const;
    double getDoubleValue() const;
    /// True when the node has a value that is not empty.
    bool getBooleanValue() const;
    std::string getName() const;
    /// The node that this one refers to; NULL when it refers to none.
    DtaScriptVariable* getReference() const;
    bool isLocal() const;
    /// Number of items of the array.
    int size() const;

    // --- reading steps ---
    CppParsingTree_var getNode(const std::string& name) const;
    CppParsingTree_var getArrayNodeFromKey(const std::string& key) const;
    /// A position out of range throws.
    CppParsingTree_var getArrayNodeFromPosition(int position) const;
    CppParsingTree_var getFirstArrayNode() const;
    CppParsingTree_var getLastArrayNode() const;
    CppParsingTree_var getParentNode() const;
    CppParsingTree_var getRootNode() const;

    // --- creating steps (a null handle throws) ---
    CppParsingTree_var insertNode(const std::string& name) const;
    CppParsingTree_var insertArrayNodeFromKey(const std::string& key) const;
    CppParsingTree_var insertArrayNodeFromPosition(int position) const;

    // --- changes ---
    void setValue(const char* value) const;
    void setValue(const std::string& value) const;
    void concatenateValue(const std::string& value) const;
    /// Appends an item holding the value and answers it.
    CppParsingTree_var pushItem(const std::string& value) const;
    CppParsingTree_var pushItem() const;
    /// Empties the node reached through the references.
    void clearNode() const;
    /// Drops the value of this node itself, a reference included.
    void clearValue() const;
    /// Makes this node refer to the target; a null source throws.
    void setReference(const CppParsingTree_var& target) const;
    void setAll(const CppParsingTree_var& source) const;
    void merge(const CppParsingTree_var& source) const;

    /// The items, in array order.
    std::vector<CppParsingTree_var> getArray() const;

protected:
    DtaScriptVariable* node_;

private:
    /// The node that the handle's uses reach: `node_` for an item's step,
    /// else the end of its references.
    DtaScriptVariable* designated() const;
    static CppParsingTree_var itemStep(DtaScriptVariable* item);

    bool itself_;
};

/// The script name of a local variable, which its node carries as a local of
/// the interpreter's frames does (traces and references show it).
struct CppLocalName {
    const char* name;
};

/// A temporary value: a fresh nameless node, owned. Copies copy only the text.
class CppParsingTree_value : public CppParsingTree_var {
public:
    CppParsingTree_value();
    explicit CppParsingTree_value(CppLocalName local);
    CppParsingTree_value(bool value);
    CppParsingTree_value(int value);
    CppParsingTree_value(double value);
    CppParsingTree_value(unsigned long value);
    CppParsingTree_value(unsigned short value);
    CppParsingTree_value(const char* value);
    CppParsingTree_value(const std::string& value);
    CppParsingTree_value(const CppParsingTree_var& value);
    CppParsingTree_value(const CppParsingTree_value& value);
    ~CppParsingTree_value();
    CppParsingTree_value& operator=(const CppParsingTree_value&) = delete;
};

/// A path of the script, given by its text and parsed on first use: where a
/// built-in resolves the path itself (the destination of slideNodeContent).
class CppParsingTree_varexpr {
public:
    explicit CppParsingTree_varexpr(const std::string& text) : text_(text) {}
    const std::string& getText() const { return text_; }
    /// The parsed path, kept for the life of the program; a text that is no
    /// path raises the parse error.
    const class ExprScriptVariable& getExpression() const;

private:
    std::string text_;
};

/// A global variable of the project. The constructor touches nothing, since
/// it runs before the library's own statics; `initialize` binds the handle to
/// the global of that name, creating it when missing and keeping its content.
class CppParsingTree_global : public CppParsingTree_var {
public:
    CppParsingTree_global() {}
    void initialize(const char* name);
};

} // namespace Quarnefold

#endif

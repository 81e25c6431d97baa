// A module's external value as the parse tree holds it. The node sees only
// the interpreter's own class; the module's object is reached through the
// slot table of the public header, so the two never have to share one C++
// type and a value built in C works as well as one built in C++.
#pragma once

#include "core/node/DtaExternalValueNode.h"
#include "modules/DynPackage.h"

namespace Quarnefold {

class DtaScriptVariable;

class ModuleExternalValue final : public DtaExternalValueNode {
public:
    /// The module's object held by a node's own value; null for any other value.
    static QF4dl::DtaExternalValueNode* moduleValueOf(DtaExternalValueNode* value);
    /// Makes the module's object the node's value; nothing when it already is.
    static void attach(DtaScriptVariable& node, QF4dl::DtaExternalValueNode* value);

    const char* getValue() override { return slots().getValue(value_); }
    int getValueLength() override { return slots().getValueLength(value_); }
    double getDoubleValue() override { return slots().getDoubleValue(value_); }
    bool getBooleanValue() override { return slots().getBooleanValue(value_); }
    int getIntValue() override { return slots().getIntValue(value_); }
    ReleaseFunction getReleaseFunction() override { return release; }

private:
    explicit ModuleExternalValue(QF4dl::DtaExternalValueNode* value) : value_(value) {}
    ~ModuleExternalValue() = default;
    const QF4dl_ExternalValueVtbl& slots() const {
        return **reinterpret_cast<const QF4dl_ExternalValueVtbl* const*>(value_);
    }
    /// Hands the module's object to the module's release function.
    static void release(DtaExternalValueNode* held);

    QF4dl::DtaExternalValueNode* value_;
};

} // namespace Quarnefold

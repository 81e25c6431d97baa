/*
 * Wraps a module's value object in a node value of the interpreter's own class. attach stores the
 * wrapper in a node, moduleValueOf finds the object again, and release, handed out by
 * getReleaseFunction, ends the wrapper and then the object.
 */
#include "modules/ModuleExternalValue.h"

#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

static_assert(sizeof(QF4dl_ExternalValueVtbl) == 9 * sizeof(void*), "nine slots, the destructor filling two");

QF4dl::DtaExternalValueNode* ModuleExternalValue::moduleValueOf(DtaExternalValueNode* value) {
    auto* held = dynamic_cast<ModuleExternalValue*>(value);
    return held != nullptr ? held->value_ : nullptr;
}

void ModuleExternalValue::attach(DtaScriptVariable& node, QF4dl::DtaExternalValueNode* value) {
    if (value == nullptr) {
        node.clearValue();
        return;
    }
    // A second wrapper would release the object that the node keeps.
    if (moduleValueOf(node.getExternalValue()) == value) return;
    node.setValue(new ModuleExternalValue(value));
}

void ModuleExternalValue::release(DtaExternalValueNode* held) {
    auto* self = static_cast<ModuleExternalValue*>(held);
    // Read before the delete, because the wrapper's field is gone by the time the module is asked
    // to release its object.
    QF4dl::DtaExternalValueNode* value = self->value_;
    delete self;
    if (QF4dl_ReleaseFunction moduleRelease =
            (*reinterpret_cast<const QF4dl_ExternalValueVtbl* const*>(value))->getReleaseFunction(value))
        moduleRelease(value);
}

} // namespace Quarnefold

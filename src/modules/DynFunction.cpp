/*
 * Makes a module's exported C function callable like a script function. DynFunction::call
 * evaluates the arguments into one slot per parameter, opens a ModuleCallScope on the package's
 * table, enters the export by its parameter count and copies the answer out before the scope
 * closes. Arguments come first because one of them may itself call this module, and that call must
 * be over before the table is set for this one. The entry address has to be set before the first
 * call, which DynPackage::addFunction does while registering.
 */
#include "modules/DynFunction.h"

#include <cstdlib>
#include <cxxabi.h>
#include <vector>

#include "UtlException.h"
#include "commands/ExprScriptVariable.h"
#include "commands/VariableLookup.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/node/Name.h"
#include "modules/DynPackage.h"
#include "modules/InterpreterTable.h"

namespace Quarnefold {

namespace {

DynPackage& packageOf(QF4dl::Interpreter* interpreter) {
    return *reinterpret_cast<DynPackage*>(interpreter->package);
}

} // namespace

ModuleCallScope::ModuleCallScope(QF4dl::Interpreter& table, DtaScriptVariable& visibility)
    : table_(table), context_(table.context), buffer_(table.returnBuffer),
      outermost_(packageOf(&table).moduleCallDepth() == 0) {
    // The depth is raised only after outermost_ was read from it; the other way round, no call
    // would count as outermost and the last copy would never be freed here.
    ++packageOf(&table).moduleCallDepth();
    if (outermost_) {
        // Nothing outside a call can still read the last copy.
        std::free(buffer_);
        buffer_ = nullptr;
    }
    // keepResult frees whatever stands here, so in a nested call the outer call's copy must be out
    // of its reach.
    table.returnBuffer = nullptr;
    table.context = reinterpret_cast<QF4dl::Node*>(&visibility);
}

ModuleCallScope::~ModuleCallScope() {
    --packageOf(&table_).moduleCallDepth();
    table_.context = context_;
    // The outermost call's copy stays until the next call; a nested call's
    // copy has been read and goes, and the outer call gets its own back.
    if (!outermost_) {
        // If f made copy A and then, through a script, called g of the same module, which made
        // copy B, B is freed here and A stands in the table again, so a pointer that f holds to A
        // is still good.
        std::free(table_.returnBuffer);
        table_.returnBuffer = buffer_;
    }
}

DynFunction::DynFunction(QF4dl::Interpreter* table, const std::string& name)
    : GrfFunction(nullptr, name, std::string(), false), interpreter(table),
      moduleFileName(packageOf(table).getName() + "qf.dll") {
    setImplemented();
}

// The constructors with fixed counts widen their flags to int so that all of them share
// addParameters: flags {false, true} give a value parameter "p1" and a node parameter "p2".
DynFunction::DynFunction(QF4dl::Interpreter* table, const std::string& name, bool isNode1)
    : DynFunction(table, name) {
    const int flags[] = {isNode1};
    addParameters(1, flags);
}

DynFunction::DynFunction(QF4dl::Interpreter* table, const std::string& name, bool isNode1, bool isNode2)
    : DynFunction(table, name) {
    const int flags[] = {isNode1, isNode2};
    addParameters(2, flags);
}

DynFunction::DynFunction(QF4dl::Interpreter* table, const std::string& name, bool isNode1, bool isNode2,
                         bool isNode3)
    : DynFunction(table, name) {
    const int flags[] = {isNode1, isNode2, isNode3};
    addParameters(3, flags);
}

DynFunction::DynFunction(QF4dl::Interpreter* table, const std::string& name, bool isNode1, bool isNode2,
                         bool isNode3, bool isNode4)
    : DynFunction(table, name) {
    const int flags[] = {isNode1, isNode2, isNode3, isNode4};
    addParameters(4, flags);
}

DynFunction::DynFunction(QF4dl::Interpreter* table, const std::string& name, int count, const int* isNode)
    : DynFunction(table, name) {
    // A count of zero or less adds no parameters and needs no array.
    if (count > 0 && isNode == nullptr) throw UtlException("no parameter kinds given for '" + name + "'");
    addParameters(count, isNode);
}

DynFunction::~DynFunction() = default;

void DynFunction::addParameters(int count, const int* isNode) {
    for (int i = 0; i < count; ++i)
        addParameter("p" + std::to_string(i + 1), isNode[i] != 0 ? PARAMETER_NODE : PARAMETER_VALUE);
}

const std::string& DynFunction::getModuleName() const {
    return packageOf(interpreter).getName();
}

std::string DynFunction::call(DtaScriptVariable& visibility, const std::vector<ExprPtr>& arguments,
                              const std::string&) {
    UtlScriptCallStack frame(moduleFileName.c_str(), getName().c_str(), 0);
    const size_t count = getParameters().size();
    // Each value argument is a copy of its own: the module may write into it.
    std::string localTexts[4];
    // Up to four parameters use the local arrays and leave the vectors empty; five or more use
    // vectors sized once, since growing them later would move the texts that the slots point to.
    std::vector<std::string> moreTexts(count > 4 ? count : 0);
    std::string* texts = count > 4 ? moreTexts.data() : localTexts;
    QF4dl::Parameter localSlots[4] = {};
    std::vector<QF4dl::Parameter> moreSlots(count > 4 ? count : 0);
    QF4dl::Parameter* slots = count > 4 ? moreSlots.data() : localSlots;
    try {
        for (size_t i = 0; i < count; ++i) {
            const ExprScriptExpression* argument = i < arguments.size() ? arguments[i].get() : nullptr;
            if ((getParameterType(static_cast<unsigned>(i)) & 0xff) == PARAMETER_VALUE) {
                // A missing value argument leaves its slot null: f(a) with two value parameters
                // passes null for "p2".
                if (argument == nullptr) continue;
                argument->appendValue(visibility, texts[i]);
                const ExprScriptVariable* variable = argument->asVariable();
                // The word null arrives as a plain variable of that name. It becomes a null
                // pointer only if its text is empty; any other empty argument is passed as "".
                bool isNull = texts[i].empty() && variable != nullptr && variable->isPlain() &&
                              variable->getNameId() == NameTable::null;
                slots[i].text = isNull ? nullptr : texts[i].data();
                continue;
            }
            // Arguments built by callFunction already carry their node. A missing node argument
            // ends in the error below, unlike a missing value.
            if (const auto* resolved = argument ? argument->asResolvedVariable() : nullptr) {
                slots[i].node = reinterpret_cast<QF4dl::Node*>(resolved->getNode());
            } else if (const auto* variable = argument ? argument->asVariable() : nullptr) {
                slots[i].node = reinterpret_cast<QF4dl::Node*>(insertVariable(visibility, *variable));
            } else {
                throw UtlException("bad parameter passed to the function '" +
                                   packageOf(interpreter).getName() + "::" + getName() + "()'");
            }
        }
        ModuleCallScope scope(*interpreter, visibility);
        void** a = reinterpret_cast<void**>(slots);
        const char* result = nullptr;
        // The count alone picks the signature: a function declared through createFunctionN with
        // three parameters is still entered with three separate pointers, and only from five on
        // does the export get the slot array.
        switch (count) {
        case 0:
            result = reinterpret_cast<QF4dl_Function0>(entry)(interpreter);
            break;
        case 1:
            result = reinterpret_cast<QF4dl_Function1>(entry)(interpreter, a[0]);
            break;
        case 2:
            result = reinterpret_cast<QF4dl_Function2>(entry)(interpreter, a[0], a[1]);
            break;
        case 3:
            result = reinterpret_cast<QF4dl_Function3>(entry)(interpreter, a[0], a[1], a[2]);
            break;
        case 4:
            result = reinterpret_cast<QF4dl_Function4>(entry)(interpreter, a[0], a[1], a[2], a[3]);
            break;
        default:
            result = reinterpret_cast<QF4dl_FunctionN>(entry)(interpreter, slots);
        }
        // The string is built before the scope's destructor runs, which in a nested call frees the
        // buffer that result may point into.
        return result != nullptr ? std::string(result) : std::string();
    } catch (...) {
        rethrowModuleFailure(moduleFileName, getName());
    }
}

void rethrowModuleFailure(const std::string& moduleFileName, const std::string& function) {
    try {
        // Throws the exception being handled once more to sort it by type; outside a catch block
        // this would end the program.
        throw;
    } catch (abi::__forced_unwind&) {
        // Thread cancellation unwinds the stack this way, and the C++ runtime aborts the process
        // if a handler swallows it, so this case must stand before the ellipsis.
        throw;
    } catch (std::exception&) {
        throw;
    } catch (...) {
        throw UtlException("an ellipsis exception has occurred in " + moduleFileName + ", function " +
                           function);
    }
}

} // namespace Quarnefold

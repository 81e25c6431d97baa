#include "commands/ExprScriptFunction.h"

#include <cstring>
#include <typeinfo>
#include <unordered_map>

#include "UtlException.h"
#include "commands/GrfBlock.h"
#include "commands/GrfFunction.h"
#include "commands/GrfVisitor.h"
#include "commands/Language.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Numbers.h"
#include "platform/WorkingDirectory.h"

namespace Quarnefold {

namespace {

struct Deprecated {
    const char* name;
    const char* replacement;
    const char* version;
};

const Deprecated deprecatedNames[] = {
    {"getVariableSize", "getArraySize", "1.30"},   {"today", "getNow", "2.09"},
    {"getDefineTarget", "getProperty", "1.30"},    {"trimLeftString", "trimLeft", "1.40"},
    {"trimRightString", "trimRight", "1.40"},      {"trimString", "trim", "1.40"},
    {"readLastChars", "getLastReadChars", "1.30"}, {"getLocation", "getInputLocation", "3.7.1"},
    {"getMarkerKey", "getMarkupKey", "2.14"},
};

using Registry = std::unordered_map<std::string_view, const Builtin*>;

Registry buildRegistry(const std::vector<std::span<const Builtin>>& tables) {
    Registry registry;
    for (auto& table : tables)
        for (const Builtin& row : table)
            registry.emplace(row.name, &row);
    return registry;
}

const Registry& functionRegistry() {
    static const Registry registry = buildRegistry(language().functionTables);
    return registry;
}

bool exactInt(double value) {
    return value >= -2147483648.0 && value <= 2147483647.0 && value == static_cast<int>(value);
}

// A double result reads back as its formatted text would.
double roundTrip(double value) {
    return exactInt(value) ? value : parseDouble(formatDouble(value));
}

// The key of a call without one; shared, so that a call keeps no empty text
// in its native frame at every level of a recursion.
const std::string noKey;

bool plainUserFunction(const GrfFunction* function) {
    return typeid(*function) == typeid(GrfFunction);
}

} // namespace

ExprScriptFunction::ExprScriptFunction(GrfFunction* function)
    : function_(function), plainCall_(function != nullptr && plainUserFunction(function)) {}

ExprScriptFunction::~ExprScriptFunction() = default;

const Builtin* ExprScriptFunction::findBuiltin(const std::string& name) {
    auto it = functionRegistry().find(name);
    return it == functionRegistry().end() ? nullptr : it->second;
}

std::vector<const Builtin*> ExprScriptFunction::getFunctionRegister() {
    std::vector<const Builtin*> rows;
    for (auto& [name, row] : functionRegistry())
        rows.push_back(row);
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return std::strcmp(a->name, b->name) < 0; });
    return rows;
}

void ExprScriptFunction::clearCounters() {
    for (auto& [name, row] : functionRegistry())
        row->counter = 0;
}

std::unique_ptr<ExprScriptFunction> ExprScriptFunction::create(GrfBlock& block, UtlTextStream& script,
                                                               const std::string& name,
                                                               const std::string& templateKey,
                                                               bool genericKey) {
    std::string actual = name;
    for (const Deprecated& d : deprecatedNames) {
        if (name != d.name) continue;
        DtaNodeContext::warnOnce(
            std::string("warning: function '") + d.name + "' has been deprecated since version " + d.version +
            " -> replace it by function '" + d.replacement + "'" + UtlTextStream::endOfLine +
            DtaGlobalProject::getInstance().getWarningLocation(script));
        actual = d.replacement;
        break;
    }
    const Builtin* row = findBuiltin(actual);
    if (row == nullptr) {
        GrfFunction* function = block.getFunction(actual, templateKey, genericKey);
        return function ? std::make_unique<ExprScriptFunction>(function) : nullptr;
    }
    if (!templateKey.empty())
        throw UtlException("predefined function '" + name + "' cannot instantiate template function '" +
                           name + "<" + templateKey + ">'");
    if (row->create != nullptr) return row->create(block);
    return std::make_unique<ExprScriptFunction>(*row);
}

std::unique_ptr<ExprScriptFunction> ExprScriptFunction::createMethod(GrfBlock& block, UtlTextStream& script,
                                                                     const std::string& name,
                                                                     const std::string& templateKey,
                                                                     bool genericKey) {
    std::string actual = name == "size"     ? "getArraySize"
                         : name == "length" ? "lengthString"
                         : name == "empty"  ? "isEmpty"
                                            : name;
    return create(block, script, actual, templateKey, genericKey);
}

int ExprScriptFunction::getParameterType(int index) const {
    if (function_ != nullptr) return function_->getParameterType(static_cast<unsigned>(index));
    if (builtin_ == nullptr || index < 0 || index >= builtin_->arity) return -1;
    return builtin_->parameterTypes[index];
}

ExprPtr ExprScriptFunction::getDefaultParameter(int index) const {
    if (function_ != nullptr) {
        const ExprScriptExpression* d = function_->getDefaultParameter(static_cast<unsigned>(index));
        return d ? d->clone() : nullptr;
    }
    if (builtin_ == nullptr || index < 0 || index >= builtin_->arity || builtin_->defaults[index] == nullptr)
        return nullptr;
    return std::make_unique<ExprScriptConstant>(builtin_->defaults[index]);
}

int ExprScriptFunction::getArity() const {
    if (function_ != nullptr) return function_->getArity();
    if (builtin_ != nullptr) return builtin_->arity;
    throw UtlException("internal error in ExprScriptFunction::getArity(): this case shouldn't occur");
}

int ExprScriptFunction::getMinArity() const {
    if (function_ != nullptr) return function_->getMinArity();
    if (builtin_ != nullptr) return builtin_->getMinArity();
    return getArity();
}

const char* ExprScriptFunction::getName() const {
    if (function_ != nullptr) return function_->getName().c_str();
    if (builtin_ != nullptr) return builtin_->name;
    throw UtlException("internal error in ExprScriptFunction::getName(): this case shouldn't occur");
}

void ExprScriptFunction::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

std::string ExprScriptFunction::callUserFunction(DtaScriptVariable& visibility) const {
    if (!templateKey_) return function_->call(visibility, parameters_, noKey);
    std::string key = templateKey_->getValue(visibility);
    GrfFunction* instance = function_->getInstantiatedFunction(visibility, key);
    if (instance == nullptr)
        throw UtlException("template function '" + function_->getName() + "<\"" + key +
                           "\">' hasn't been implemented");
    return instance->call(visibility, parameters_, key);
}

namespace {
[[noreturn]] void missingArguments(const char* name) {
    throw UtlException(std::string("internal error: too few arguments in the call of '") + name + "'");
}
[[noreturn]] void noImplementation() {
    throw UtlException(
        "ExprScriptFunction::getValue() -> must be implemented into derivated classes\nFor custom "
        "functions, see class GrfFunction");
}
} // namespace

void ExprScriptFunction::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    if (builtin_ != nullptr) {
        ++builtin_->counter;
        if (static_cast<int>(parameters_.size()) < builtin_->arity) missingArguments(builtin_->name);
        builtin_->invoke(visibility, parameters_.data(), out);
        return;
    }
    if (function_ == nullptr) noImplementation();
    if (plainCall_ && !templateKey_) {
        function_->callAndRead(visibility, parameters_, noKey,
                               [&](const GrfCallResult& r) { r.appendTo(out); });
        return;
    }
    out += callUserFunction(visibility);
}

std::string ExprScriptFunction::getValue(DtaScriptVariable& visibility) const {
    std::string text;
    appendValue(visibility, text);
    return text;
}

bool ExprScriptFunction::getBooleanValue(DtaScriptVariable& visibility) const {
    if (builtin_ != nullptr && static_cast<int>(parameters_.size()) >= builtin_->arity) {
        if (builtin_->invokeBool) {
            ++builtin_->counter;
            return builtin_->invokeBool(visibility, parameters_.data());
        }
    }
    if (plainCall_ && !templateKey_) {
        bool result = false;
        function_->callAndRead(visibility, parameters_, noKey,
                               [&](const GrfCallResult& r) { result = r.getBooleanValue(); });
        return result;
    }
    return !getValue(visibility).empty();
}

int ExprScriptFunction::getIntValue(DtaScriptVariable& visibility) const {
    if (builtin_ != nullptr && static_cast<int>(parameters_.size()) >= builtin_->arity) {
        if (builtin_->invokeInt) {
            ++builtin_->counter;
            return builtin_->invokeInt(visibility, parameters_.data());
        }
        if (builtin_->invokeDouble) {
            ++builtin_->counter;
            double value = builtin_->invokeDouble(visibility, parameters_.data());
            return exactInt(value) ? static_cast<int>(value) : parseInt(formatDouble(value));
        }
    }
    if (plainCall_ && !templateKey_) {
        int result = 0;
        function_->callAndRead(visibility, parameters_, noKey,
                               [&](const GrfCallResult& r) { result = r.getIntValue(); });
        return result;
    }
    return parseInt(getValue(visibility));
}

double ExprScriptFunction::getDoubleValue(DtaScriptVariable& visibility) const {
    if (builtin_ != nullptr && static_cast<int>(parameters_.size()) >= builtin_->arity) {
        if (builtin_->invokeInt) {
            ++builtin_->counter;
            return builtin_->invokeInt(visibility, parameters_.data());
        }
        if (builtin_->invokeDouble) {
            ++builtin_->counter;
            return roundTrip(builtin_->invokeDouble(visibility, parameters_.data()));
        }
    }
    if (plainCall_ && !templateKey_) {
        double result = 0.0;
        function_->callAndRead(visibility, parameters_, noKey,
                               [&](const GrfCallResult& r) { result = r.getDoubleValue(); });
        return result;
    }
    return parseDouble(getValue(visibility));
}

void ExprScriptFunction::evaluate(DtaScriptVariable& visibility) const {
    if (builtin_ != nullptr && static_cast<int>(parameters_.size()) >= builtin_->arity) {
        if (builtin_->invokeInt) {
            ++builtin_->counter;
            builtin_->invokeInt(visibility, parameters_.data());
            return;
        }
        if (builtin_->invokeDouble) {
            ++builtin_->counter;
            builtin_->invokeDouble(visibility, parameters_.data());
            return;
        }
    }
    if (plainCall_ && !templateKey_) {
        function_->callAndRead(visibility, parameters_, noKey, [](const GrfCallResult&) {});
        return;
    }
    ExprScriptExpression::evaluate(visibility);
}

std::string ExprScriptFunction::toString() const {
    std::string text = getName();
    if (templateKey_) text += "<" + templateKey_->toString() + ">";
    text += "(";
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (i) text += ", ";
        text += parameters_[i]->toString();
    }
    return text + ")";
}

// --- script arguments ---

ExprScriptScriptFile::ExprScriptScriptFile(ExprPtr fileName, GrfBlock& block)
    : fileName_(std::move(fileName)) {
    site_.block = &block;
    int error = 0;
    // While a script file is read, its own directory is the current one.
    platform::getCurrentDirectory(site_.directory, error);
}

void ExprScriptScriptFile::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

void ExprScriptScriptFile::appendValue(DtaScriptVariable& visibility, std::string& out) const {
    if (!fileName_) throw UtlException("Internal error: cannot ask for the value of a piece of script!");
    fileName_->appendValue(visibility, out);
}

std::string ExprScriptScriptFile::toString() const {
    return fileName_ ? fileName_->toString() : std::string("<piece of script>");
}

} // namespace Quarnefold

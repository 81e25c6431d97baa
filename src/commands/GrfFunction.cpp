/*
 * Implements user functions: their parameters, template instantiations, call frames and finally
 * block. Arguments must be bound into a fresh frame before runInFrame runs the function, and
 * reference parameters are written back from that same frame afterwards. The result lives in the
 * frame under the function's own name. A frame holds its variables either as attributes or in
 * numbered slots, and the numbering that bindIntoSlots produces must agree with the one bindSlot
 * gives to variables. A template's root function and its instantiations point at each other
 * without ownership, so both links are cut when either side goes.
 */
#include "commands/GrfFunction.h"

#include <algorithm>

#include "UtlException.h"

#include "commands/DtaClass.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfExecutionContext.h"
#include "commands/GrfVisitor.h"
#include "commands/Language.h"
#include "commands/VariableLookup.h"
#include "commands/VariableStatements.h"
#include "core/context/KXExecutionContext.h"
#include "core/context/ShortCuts.h"
#include "core/project/DtaGlobalProject.h"
#include "core/text/Numbers.h"
#include <algorithm>
#include <climits>

namespace Quarnefold {

namespace {

const char* overflowMessage =
    "stack overflow! You may increase the stack reserved for function calls with option '-stack'.";

// Escapes text for quoting inside an error message: a"b becomes a\"b, and a line feed becomes the
// two characters \n.
std::string cLikeString(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

void raiseStackOverflow() {
    throw UtlException(overflowMessage);
}

GrfFunction::GrfFunction(GrfBlock* parent, std::string name, std::string templateKey, bool generic)
    : GrfBlock(parent), name_(std::move(name)), templateKey_(std::move(templateKey)), generic_(generic),
      nameId_(NameTable::intern(name_)), frameName_(NameTable::intern("##stack## function '" + name_ + "'")) {
    NameTable::markSlotName(nameId_);
    updateSlotted();
    if (templateKey_.empty() || parent == nullptr) return;
    // An instantiation hangs on the plain function of the same name, which is made here when none
    // is visible. Declaring f<"java"> first thus creates f, then enters this function under "java"
    // in f's map. A later declaration with the same key takes over the entry.
    GrfFunction* root = parent->getFunction(name_, "", false);
    if (root == nullptr) root = parent->addFunction(name_, "", false);
    templateFunction_ = root;
    // The generic instantiation stays apart from the keyed ones.
    if (generic_)
        root->genericInstantiation_ = this;
    else
        root->instantiations_[templateKey_] = this;
}

namespace {
std::vector<const GrfFunction*>& externalList() {
    static std::vector<const GrfFunction*> functions;
    return functions;
}
} // namespace

const std::vector<const GrfFunction*>& GrfFunction::externalFunctions() {
    return externalList();
}

// The early return keeps at most one entry per function in the shared list. The destructor passes
// false, so the list holds no pointer to a destroyed function.
void GrfFunction::setExternal(bool external) {
    if (external == external_) return;
    external_ = external;
    auto& list = externalList();
    if (external)
        list.push_back(this);
    else
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

GrfFunction::~GrfFunction() {
    setExternal(false);
    detachFromTemplate();
    // Instantiations can outlive their root. Clearing their back pointer keeps their own
    // detachFromTemplate from reaching into this destroyed object.
    for (auto& [key, instantiation] : instantiations_)
        instantiation->templateFunction_ = nullptr;
    if (genericInstantiation_) genericInstantiation_->templateFunction_ = nullptr;
    // A generated body's commands point into the script that parsed it, which
    // goes only after them.
    if (parsingScript_) {
        clear();
        finally_.reset();
    }
}

// The root's entry is dropped only if it still points here, because another instantiation may have
// been registered under the same key since.
void GrfFunction::detachFromTemplate() {
    if (templateFunction_ == nullptr) return;
    if (generic_) {
        if (templateFunction_->genericInstantiation_ == this)
            templateFunction_->genericInstantiation_ = nullptr;
    } else {
        auto it = templateFunction_->instantiations_.find(templateKey_);
        if (it != templateFunction_->instantiations_.end() && it->second == this)
            templateFunction_->instantiations_.erase(it);
    }
    templateFunction_ = nullptr;
}

// False for a duplicate name, with nothing changed. parameters_ and parameterIds_ grow together
// and are read with the same index, so a parameter must enter both.
bool GrfFunction::addParameter(const std::string& name, int typeWord, ExprPtr defaultValue) {
    for (auto& p : parameters_)
        if (p.name == name) return false;
    parameters_.push_back({name, typeWord, std::move(defaultValue)});
    parameterIds_.push_back(NameTable::intern(name));
    NameTable::markSlotName(parameterIds_.back());
    // The result is stored in the frame under the function's name, and a generic key under
    // templateKey_. A parameter with either name would share that place, so the paths that append
    // without a lookup are closed to this function.
    if (name == name_ || name == templateKey_) distinctNames_ = false;
    // The mask drops the class id from bit 8 up: 0x301 gives 1, PARAMETER_NODE. The array mark
    // 0x10 stays in, so an array does not count as a plain value.
    if ((typeWord & 0xff) == PARAMETER_REFERENCE) hasReferenceParameter_ = true;
    if ((typeWord & 0xff) != PARAMETER_VALUE) valueParametersOnly_ = false;
    updateSlotted();
    return true;
}

int GrfFunction::getParameterType(unsigned index) const {
    return index < parameters_.size() ? parameters_[index].typeWord : -1;
}

// Counts back over the trailing defaults only: (a, b = 1, c = 2) gives 1, but (a = 1, b) gives 2,
// since b must be passed.
int GrfFunction::getMinArity() const {
    int min = getArity();
    while (min > 0 && parameters_[static_cast<size_t>(min - 1)].defaultValue)
        --min;
    return min;
}

const ExprScriptExpression* GrfFunction::getDefaultParameter(unsigned index) const {
    return index < parameters_.size() ? parameters_[index].defaultValue.get() : nullptr;
}

// True on both sides of a template: for an instantiation, and also for a root that has
// instantiations or a template body.
bool GrfFunction::isATemplateInstantiation() const {
    return templateFunction_ != nullptr || !instantiations_.empty() || genericInstantiation_ != nullptr ||
           templateBody_ != nullptr;
}

// The body is kept on the root, whichever instantiation this is called on, because
// getInstantiatedFunction looks for it there.
void GrfFunction::setPatternTemplateBody(int scriptKind, std::shared_ptr<DtaScript> body) {
    GrfFunction* root = this;
    while (root->templateFunction_ != nullptr)
        root = root->templateFunction_;
    root->templateBodyKind_ = scriptKind;
    root->templateBody_ = std::move(body);
}

// A keyed function reads f<"java">(x : node, y : value), a generic one f<T>(x : node). Without
// parameters there are no parentheses. runInFrame looks external functions up by this exact text,
// so a change of format breaks their registration.
std::string GrfFunction::getSignature() const {
    std::string signature = name_;
    if (!templateKey_.empty())
        signature += generic_ ? "<" + templateKey_ + ">" : "<\"" + templateKey_ + "\">";
    if (parameters_.empty()) return signature;
    signature += "(";
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (i) signature += ", ";
        signature += parameters_[i].name;
        switch (parameters_[i].typeWord & 0xff) {
        case PARAMETER_VALUE:
            signature += " : value";
            break;
        case PARAMETER_NODE:
            signature += " : node";
            break;
        case PARAMETER_ITERATOR:
            signature += " : iterator";
            break;
        case PARAMETER_REFERENCE:
            signature += " : reference";
            break;
        default:
            throw UtlException("internal error in GrfFunction::getSignature(): unhandled enum");
        }
        // The class is part of the signature: an external function is
        // registered and found under it.
        if (const DtaClass* declared = DtaClass::getClass(parameters_[i].typeWord))
            signature += "<" + declared->getName() + ">";
    }
    return signature + ")";
}

// Tries the exact key first, then a new instantiation from the template body, and last the generic
// instantiation. An empty key means the function itself. The answer is null when a key matches
// nothing and there is no generic instantiation.
GrfFunction* GrfFunction::getInstantiatedFunction(DtaScriptVariable& visibility,
                                                  const std::string& templateKey) {
    auto it = instantiations_.find(templateKey);
    if (it != instantiations_.end()) return it->second;
    if (templateKey.empty()) return this;
    if (templateBody_ && language().instantiateTemplate)
        if (GrfFunction* made = language().instantiateTemplate(*this, visibility, templateKey)) return made;
    return genericInstantiation_;
}

void GrfFunction::removeInstantiation(const std::string& templateKey) {
    auto it = instantiations_.find(templateKey);
    if (it == instantiations_.end()) return;
    // Both links are cut before the parent removes the function, so its destructor finds no root
    // and leaves this map alone.
    GrfFunction* doomed = it->second;
    instantiations_.erase(it);
    doomed->templateFunction_ = nullptr;
    if (GrfBlock* parent = doomed->getParent()) parent->removeFunction(name_, templateKey);
}

std::string GrfFunction::call(DtaScriptVariable& visibility, const std::vector<ExprPtr>& arguments,
                              const std::string& templateKey) {
    std::string result;
    callAndRead(visibility, arguments, templateKey, [&](const GrfCallResult& r) { r.appendTo(result); });
    return result;
}

// A slot that holds neither an integer nor text appends nothing, and so does a null node; a call
// without a result therefore adds an empty string.
void GrfCallResult::appendTo(std::string& out) const {
    if (slot_) {
        if (kind_ == DtaFrameSlots::integer) appendInt(out, value_);
        if (kind_ == DtaFrameSlots::text) out += text_;
    } else if (node_ != nullptr) {
        out += node_->getValueView();
    }
}

// Decides whether calls may keep their variables in slots. Only value and node parameters qualify,
// with names that cannot collide and no generic key. The size test is strict because slot 0 holds
// the result: n parameters need n + 1 slots. It runs again after each added parameter, so the flag
// follows the list.
void GrfFunction::updateSlotted() {
    bool slotKinds = true;
    for (const Parameter& p : parameters_) {
        int kind = p.typeWord & 0xff;
        if (kind != PARAMETER_VALUE && kind != PARAMETER_NODE) slotKinds = false;
    }
    slotted_ = slotKinds && distinctNames_ && !generic_ &&
               parameterIds_.size() < static_cast<size_t>(DtaFrameSlots::capacity) &&
               nameId_ > NameTable::empty;
    for (NameId id : parameterIds_)
        if (id <= NameTable::empty) slotted_ = false;
}

// Slot 0 is the function's name, where the result goes, and parameter i takes slot i + 1.
// Arguments and defaults are both evaluated against `visibility`, not against the frame being
// filled, so a default does not read an earlier parameter from this frame.
void GrfFunction::bindIntoSlots(FunctionFrame& frame, DtaScriptVariable& visibility,
                                const std::vector<ExprPtr>& arguments) {
    DtaScriptVariable& node = frame.node();
    DtaFrameSlots& slots = frame.keepInSlots();
    slots.add(nameId_);
    NameTable::addSlotFrameUse(nameId_);
    for (size_t i = 0; i < parameterIds_.size(); ++i) {
        const ExprScriptExpression* argument = i < arguments.size() ? arguments[i].get() : nullptr;
        if (argument == nullptr) argument = parameters_[i].defaultValue.get();
        NameId name = parameterIds_[i];
        if ((parameters_[i].typeWord & 0xff) == PARAMETER_NODE) {
            DtaScriptVariable* target = argument ? nodeArgument(visibility, i, *argument) : nullptr;
            // Tested again for each parameter, here after the argument has been resolved, since
            // the frame may have left its slots by then. The remaining parameters are then added
            // as ordinary attributes.
            if (!node.hasLiveSlots()) {
                if (target != nullptr)
                    node.insertReferenceAttribute(name, target);
                else
                    node.addAttribute(name);
                continue;
            }
            slots.add(name);
            NameTable::addSlotFrameUse(name);
            // With no target the slot stays unbound, which makes the parameter empty.
            if (target != nullptr) node.bindNodeSlot(slots.count - 1, target);
            continue;
        }
        if (!node.hasLiveSlots()) {
            DtaScriptVariable* parameter = node.addAttribute(name);
            if (argument != nullptr) assignExpression(*parameter, *argument, visibility);
            continue;
        }
        slots.add(name);
        NameTable::addSlotFrameUse(name);
        if (argument != nullptr) assignToSlot(node, slots.count - 1, *argument, visibility);
    }
}

// Finds the tree node that a node, iterator or reference parameter stands for. Only a variable or
// an already resolved variable can name one; any other expression throws, with its value quoted in
// the message. The answer may be null for a resolved variable, and callers then make an empty
// parameter.
DtaScriptVariable* GrfFunction::nodeArgument(DtaScriptVariable& visibility, size_t i,
                                             const ExprScriptExpression& argument) {
    int kind = parameters_[i].typeWord & 0xff;
    if (auto* variable = argument.asVariable())
        return kind == PARAMETER_ITERATOR ? visibility.getIteratorVariable(variable->getName())
                                          : insertVariable(visibility, *variable);
    if (auto* resolved = argument.asResolvedVariable()) return resolved->getNode();
    throw UtlException("in function '" + getSignature() + "', parameter '" + parameters_[i].name +
                       ":node' expects a tree node, not the expression \"" +
                       cLikeString(argument.getValue(visibility)) + "\"");
}

// Fills the frame in one of three ways: slots when the function allows them, plain appends when
// all parameters are values, and the general loop for the rest. A missing argument falls back to
// the parameter's default, and without one the parameter stays empty.
void GrfFunction::bindArguments(FunctionFrame& frame, DtaScriptVariable& visibility,
                                const std::vector<ExprPtr>& arguments, const std::string& templateKey) {
    if (!implemented_ && !external_)
        throw UtlException("function '" + getSignature() + "' hasn't been implemented");
    if (slotted_ && !external_ && shortCutsEnabled()) {
        bindIntoSlots(frame, visibility, arguments);
        return;
    }
    if (valueParametersOnly_ && distinctNames_ && !generic_) {
        // A fresh frame and names that cannot collide: appended without a lookup.
        frame.node().addAttribute(nameId_);
        for (size_t i = 0; i < parameterIds_.size(); ++i) {
            DtaScriptVariable* node = frame.node().addAttribute(parameterIds_[i]);
            const ExprScriptExpression* argument = i < arguments.size() ? arguments[i].get() : nullptr;
            if (argument == nullptr) argument = parameters_[i].defaultValue.get();
            if (argument != nullptr) assignExpression(*node, *argument, visibility);
        }
        return;
    }
    // The key becomes a variable of the body: calling f<T> with "java" sets T to "java" in the
    // frame. It comes first, so the names after it must be inserted with a lookup in case one of
    // them equals T.
    if (generic_ && !templateKey.empty()) frame.node().insertAttribute(templateKey_)->setValue(templateKey);
    // A fresh frame: names that cannot collide are appended without a lookup.
    bool append = !(generic_ && !templateKey.empty()) && distinctNames_;
    if (append)
        frame.node().addAttribute(nameId_);
    else
        frame.node().insertAttribute(nameId_);
    for (size_t i = 0; i < parameters_.size(); ++i) {
        const ExprScriptExpression* argument = i < arguments.size() ? arguments[i].get() : nullptr;
        if (argument == nullptr) argument = parameters_[i].defaultValue.get();
        NameId name = parameterIds_[i];
        int kind = parameters_[i].typeWord & 0xff;
        if (kind == PARAMETER_VALUE) {
            DtaScriptVariable* node =
                append ? frame.node().addAttribute(name) : frame.node().insertAttribute(name);
            if (argument != nullptr) assignExpression(*node, *argument, visibility);
            continue;
        }
        DtaScriptVariable* target = argument ? nodeArgument(visibility, i, *argument) : nullptr;
        // `null` for a node parameter gives an empty parameter.
        if (target != nullptr)
            frame.node().insertReferenceAttribute(name, target);
        else
            frame.node().insertAttribute(name);
    }
}

// A script function goes through execute, so the contexts hear of it. An external one is called
// directly and needs both a function registered under its signature and the language's call hook.
void GrfFunction::runInFrame(DtaScriptVariable& frame) {
    if (!external_) {
        execute(frame);
        return;
    }
    EXTERNAL_FUNCTION registered = KXExecutionContext::getExternalFunction(getSignature());
    auto external = language().callExternalFunction;
    if (registered == nullptr || external == nullptr)
        throw UtlException("external function '" + getSignature() +
                           "' hasn't been registered ; call to function 'init()' missing?");
    std::string result = external(registered, *this, frame);
    // Stored under the function's name, where a script body leaves its result, so the caller reads
    // both kinds alike.
    frame.insertAttribute(nameId_)->setValue(result);
}

// Handles a reference parameter that the callee has pointed at another node. If the caller passed
// x and the body moved the parameter to node y, x is set from y here. Arguments that are missing,
// are not variables or are a plain `null` have nothing to receive it.
void GrfFunction::writeBackReferences(DtaScriptVariable& frame, DtaScriptVariable& visibility,
                                      const std::vector<ExprPtr>& arguments) {
    for (size_t i = 0; i < parameters_.size() && i < arguments.size(); ++i) {
        if ((parameters_[i].typeWord & 0xff) != PARAMETER_REFERENCE) continue;
        auto* variable = arguments[i] ? arguments[i]->asVariable() : nullptr;
        if (variable == nullptr || (variable->getNameId() == NameTable::null && variable->isPlain()))
            continue;
        DtaScriptVariable* parameter = frame.getAttribute(parameterIds_[i]);
        DtaScriptVariable* target = parameter ? parameter->getReference() : nullptr;
        // Re-pointed to one of the callee's own locals: the caller keeps its value.
        if (target == nullptr || target->getParent() == &frame) continue;
        // The variable itself is wanted, not the node it refers to, so that a reference already
        // leading to the target can be recognized and left alone.
        DtaScriptVariable* caller = insertVariableNoFollow(visibility, *variable);
        if (caller != nullptr && caller != target && caller->getReference() != target)
            caller->setValue(target);
    }
}

void GrfFunction::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

void GrfFunction::applyRecursively(void (*callback)(GrfCommand*)) {
    GrfBlock::applyRecursively(callback);
    // The finally block is not among the block's commands, so it has to be visited separately.
    if (finally_) finally_->applyRecursively(callback);
}

// The starting notice must come before handleBeforeExecution. A context still holds the calling
// command as its latest one at that point and pushes it as the call site; in the other order it
// would push the function itself.
void GrfFunction::notifyBeforeExecutionFrom(GrfExecutionContext* context, DtaScriptVariable& visibility) {
    if (context == nullptr) return;
    notifyBeforeExecutionFrom(context->getNextOuterContext(), visibility);
    context->handleStartingFunction(this);
    context->handleBeforeExecution(this, visibility);
}

// Mirrors the start: each context, innermost first, hears the end of the execution and then drops
// the call site.
void GrfFunction::notifyAfterExecution(DtaScriptVariable& visibility) {
    for (GrfExecutionContext* c = GrfExecutionContext::getCurrentContext(); c != nullptr;
         c = c->getNextOuterContext()) {
        c->handleAfterExecution(this, visibility);
        c->handleEndingFunction(this);
    }
}

// Also records the number of commands the answer was worked out for. Without declared locals the
// answer is false; with locals and a finally block it is true at once. Otherwise only the
// function's direct commands are searched, not those in nested blocks.
bool GrfFunction::computeBodyFrame() {
    bodyFrameCount_ = getCommandCount();
    // The result and the parameters live in the call's frame already. A body
    // frame matters only where `local` statements of the body create their
    // nodes, and for a finally block, which must not see the body's nodes.
    bodyFrame_ = hasLocalVariables() && finally_ != nullptr;
    for (int i = 0; i < getCommandCount() && hasLocalVariables() && !bodyFrame_; ++i) {
        GrfCommand* c = getCommand(i);
        if (dynamic_cast<GrfLocalVariable*>(c) || dynamic_cast<GrfLocalReference*>(c)) bodyFrame_ = true;
    }
    return bodyFrame_;
}

int GrfFunction::runInSlottedBodyFrame(DtaScriptVariable& frame) {
    static const NameId blockFrameName = NameTable::intern("##stack## block");
    FunctionFrame body(&frame, blockFrameName);
    body.keepInSlots();
    // The call is the active one; its body frame ends here.
    struct BodyScope {
        ActiveCall* call;
        ~BodyScope() {
            if (call != nullptr) call->body = nullptr;
        }
    } scope{activeCall != nullptr && activeCall->function == this ? activeCall : nullptr};
    if (scope.call != nullptr) scope.call->body = &body.node();
    return runCommands(body, 0, SIZE_MAX);
}

// The index is the local's slot in the body frame, and declaring a name twice gives the same one:
// a, b, a answer 0, 1, 0.
int GrfFunction::declareBodyLocal(NameId name) {
    auto it = std::find(bodyLocals_.begin(), bodyLocals_.end(), name);
    if (it != bodyLocals_.end()) return static_cast<int>(it - bodyLocals_.begin());
    bodyLocals_.push_back(name);
    return static_cast<int>(bodyLocals_.size()) - 1;
}

// Ties a variable to its slot ahead of execution when its place is certain; otherwise it stays
// unbound. Names that are indexes or belong to a module are left out. For f(a, b), the name f gets
// slot 0, a slot 1 and b slot 2 of the call frame, while body locals count from 0 in the body
// frame.
void GrfFunction::bindSlot(const GrfBlock& block, ExprScriptVariable& variable) const {
    NameId name = variable.getNameId();
    if (name <= NameTable::empty || NameTable::isIndex(name) || variable.getModule() != nullptr ||
        !shortCutsEnabled())
        return;
    const std::string& text = variable.getName();
    const GrfBlock* below = nullptr;
    // Climbs from the block to this function. Another function on the way, or the end of the
    // chain, means the variable is not this function's; a nested block that declares the name
    // hides the function's own. `below` ends as the direct child passed through, or null when the
    // block is the function itself.
    for (const GrfBlock* b = &block; b != this; b = b->getParent()) {
        if (b == nullptr || dynamic_cast<const GrfFunction*>(b) != nullptr) return;
        if (const auto* locals = b->getLocalVariables(); locals != nullptr && locals->count(text) != 0)
            return;
        below = b;
    }
    // The finally block runs in the call frame, without the body's.
    if (below == nullptr || below != finally_.get()) {
        auto it = std::find(bodyLocals_.begin(), bodyLocals_.end(), name);
        if (it != bodyLocals_.end()) {
            int index = static_cast<int>(it - bodyLocals_.begin());
            // A local past the capacity is not bound, and the search still ends here: falling
            // through could bind the name to a parameter that the local hides.
            if (index < DtaFrameSlots::capacity) variable.bindToSlot(this, true, index);
            return;
        }
        // Declared by the body otherwise: a catch variable, a localref.
        const auto* locals = getLocalVariables();
        if (name != nameId_ && locals != nullptr && locals->count(text) != 0) return;
    }
    if (!slotted_) return;
    if (name == nameId_) {
        variable.bindToSlot(this, false, 0);
        return;
    }
    for (size_t i = 0; i < parameterIds_.size(); ++i)
        if (parameterIds_[i] == name) variable.bindToSlot(this, false, static_cast<int>(i) + 1);
}

// The finally block runs after a normal end and after a UtlException, which is then thrown on.
// Should the finally block throw too, its exception replaces the first. The answer is
// INTERRUPTION_NONE however the body ended, so a `return` inside it does not interrupt the
// caller's statements.
int GrfFunction::executeInternal(DtaScriptVariable& visibility) {
    if (!finally_) {
        runBody(visibility);
        return INTERRUPTION_NONE;
    }
    try {
        runBody(visibility);
    } catch (UtlException&) {
        finally_->execute(visibility);
        throw;
    }
    finally_->execute(visibility);
    return INTERRUPTION_NONE;
}

// A local declared in the function wins over a parameter of the same name.
int GrfFunction::getLocalVariableType(const std::string& name) const {
    int type = GrfBlock::getLocalVariableType(name);
    if (type != -1) return type;
    for (auto& p : parameters_)
        if (p.name == name) return p.typeWord;
    return -1;
}

// Does not climb to the enclosing blocks: besides its own locals and parameters, a function sees
// the three reserved names and the project's global variables. A global is reported as a node
// whatever its recorded type.
int GrfFunction::getVariableType(const std::string& name) const {
    int type = getLocalVariableType(name);
    if (type != -1) return type;
    if (name == "this" || name == "project" || name == "null") return PARAMETER_NODE;
    return DtaGlobalProject::getInstance().getGlobalVariableType(name) != -1 ? PARAMETER_NODE : -1;
}

} // namespace Quarnefold

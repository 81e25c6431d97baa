// What translated programs call: the functions of "KXRuntime.h" that
// reproduce the interpreter's readings and operators, so that a translated
// script computes what the interpreted one does. The node handles are in
// CppParsingTreeHandles.cpp.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "CppParsingTree.h"
#include "KXRuntime.h"
#include "UtlException.h"
#include "bnf/DtaTranslateScript.h"
#include "commands/ExprScriptFunction.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "commands/GrfSwitch.h"
#include "commands/Language.h"
#include "commands/LocalFrame.h"
#include "commands/Loops.h"
#include "commands/VariableLookup.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/node/DtaArrayContainer.h"
#include "core/node/DtaArrayIterator.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Ascii.h"
#include "core/text/Numbers.h"
#include "core/text/UtlTimer.h"
#include "cpp/CppCompileContext.h"
#include "modules/DynFunction.h"
#include "parser/DtaDesignScript.h"
#include "runtime/IteratorQueries.h"
#include "template/DtaGenerationHooks.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

namespace {

// Null goes in and comes out as null, so callers can hand over the node of an empty handle and
// test the result once.
DtaScriptVariable* final(DtaScriptVariable* node) {
    return node ? node->getFinalNode() : nullptr;
}

} // namespace

// --- support of generated code ---

CppParsingTree_var KXRuntime::getThisTree() {
    // Without a current this node the root stands in, so the handle always holds a node.
    // evaluateVariable dereferences it untested, and CallFrame builds its LocalFrame on it.
    DtaScriptVariable* node = DtaNodeContext::getThisNode();
    return node ? node : &DtaGlobalProject::getInstance().getRoot();
}

CppParsingTree_var KXRuntime::getRootTree() {
    return &DtaGlobalProject::getInstance().getRoot();
}

namespace {

/// A path of the script, parsed once.
ExprScriptVariable& parsedPath(const char* text) {
    // Entries are never erased, and each expression sits behind its own pointer, so a returned
    // reference stays good while the map grows. invokeBuiltin relies on this when it lends the
    // address of an expression. The transparent comparator lets the lookup go without building a
    // std::string.
    static std::map<std::string, std::unique_ptr<ExprScriptVariable>, std::less<>> paths;
    auto found = paths.find(std::string_view(text));
    // The text is parsed before the entry is made. If parsing throws, nothing is cached and the
    // next call parses again.
    if (found == paths.end()) found = paths.emplace(text, language().parseVariableExpression(text)).first;
    return *found->second;
}

/// The frame in which the interpreter walks the paths of translated code: the
/// locals that they start from are its attributes, as references.
struct CallFrame {
    // A local whose handle is empty gets no attribute at all, so a path that begins with its name
    // does not find it in this frame.
    explicit CallFrame(std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals)
        : frame(KXRuntime::getThisTree().getInternalNode(), frameName()), node(frame.node()) {
        for (const auto& [local, handle] : locals)
            if (handle.getInternalNode() != nullptr)
                node.insertReferenceAttribute(std::string_view(local), handle.getInternalNode());
    }
    static NameId frameName() {
        static const NameId name = NameTable::intern("##stack## block");
        return name;
    }
    // Must stay declared before node: members are initialized in declaration order, and node is
    // taken from this frame.
    LocalFrame frame;
    DtaScriptVariable& node;
};

} // namespace

// The text is parsed on first use, not when the handle is made. Handles with equal text share one
// expression.
const ExprScriptVariable& CppParsingTree_varexpr::getExpression() const {
    return parsedPath(text_.c_str());
}

int KXRuntime::slideNodeContent(const CppParsingTree_var& node, const CppParsingTree_varexpr& destination) {
    return slideNodeContent(static_cast<DtaScriptVariable*>(node), destination.getExpression());
}

int KXRuntime::traceStack() {
    // The trace wants a node to start from, so a frame without locals is made for the length of
    // this call.
    CallFrame frame({});
    return traceStack(frame.node);
}

// Looks a name up in a fixed order: the frame, the this node, then the globals. A name that exists
// in several of them is the frame's. With nothing found, create decides between a new node and an
// empty handle.
CppParsingTree_var KXRuntime::undeclaredVariable(const CppParsingTree_var& frame, const char* name,
                                                 bool create) {
    CppParsingTree_var found = frame.getNode(name);
    if (found.getInternalNode() != nullptr) return found;
    found = getThisTree().getNode(name);
    if (found.getInternalNode() != nullptr) return found;
    // Globals made while the program runs (a CGI request's parameters, a
    // script run by name) are unknown to the translation.
    if (DtaScriptVariable* global = DtaNodeContext::globalVariable(NameTable::intern(name)))
        return CppParsingTree_var(global);
    // The new node goes into the frame, not under the this node, so the next lookup of the name
    // with the same frame ends at the first step.
    return create ? frame.insertNode(name) : CppParsingTree_var();
}

// Finds the index at which a translated switch begins. Exact labels come first, then the starts,
// then the default. With cases {"a", 0} and {"b", 1} and a default of 2, the key "b" gives 1, and
// a key that matches no label and no start gives 2.
int KXRuntime::switchStart(const std::string& key, std::initializer_list<std::pair<std::string, int>> cases,
                           std::initializer_list<std::pair<std::string, int>> starts, int defaultIndex) {
    for (const auto& [label, index] : cases)
        if (label == key) return index;
    // Built only once no exact label has matched, so an exact label wins over a start that would
    // also fit the key.
    std::map<std::string, int, std::less<>> prefixes(starts.begin(), starts.end());
    int start = GrfSwitch::findStart(prefixes, key);
    if (start >= 0) return start;
    // A negative index is how the generated code says that the switch has no default; 0 is an
    // ordinary index.
    if (defaultIndex < 0)
        throw UtlException("switch internal error: unknown '" + key +
                           "' case encountered, it lacks either a 'case' or a 'default' statement");
    return defaultIndex;
}

// The target is the C++ local if there is one. Otherwise targetPath is walked in a frame of the
// locals, without following a reference at its end, so that the variable itself is changed and not
// the node it refers to. sourceText serves the error message only.
void KXRuntime::setReference(const CppParsingTree_var& localTarget, const char* targetPath,
                             const char* sourcePath, const char* sourceText,
                             std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals) {
    CallFrame frame(locals);
    DtaScriptVariable* target = localTarget.getInternalNode();
    if (target == nullptr)
        target = &requireNode(insertVariableNoFollow(frame.node, parsedPath(targetPath)),
                              parsedPath(targetPath), "ref");
    // Walking the source path happens after the target is found. The pin keeps the target's memory
    // valid, so that isRemoved can still be asked below.
    DtaNodePin pin(target);
    DtaScriptVariable* source = getExistingVariable(frame.node, parsedPath(sourcePath));
    if (source == nullptr)
        throw UtlException("runtime error: can't refer to a variable that doesn't exist, see 'ref " +
                           target->getCompleteName() + " = " + sourceText + ";'");
    // A node that referred to itself would trap any loop that follows references, such as the one
    // in iteratorArgument, so that case is left out.
    if (source != target && !target->isRemoved()) target->setValue(source);
}

// Binds the parameter to the caller's node and returns the same parameter, so that it can be
// written directly in the argument list of a call. The result refers to that object, which has to
// live until the call is over.
const CppParsingTree_var& KXRuntime::referenceArgument(const CppParsingTree_value& parameter,
                                                       const CppParsingTree_var& argument) {
    // A null argument leaves the parameter an empty node of the call's own.
    if (final(argument.getInternalNode()) != nullptr) parameter.setReference(argument);
    return parameter;
}

// Counterpart of referenceArgument, for after the call. If the caller's variable refers to node N
// and the callee made its parameter refer to M, the variable is changed to refer to M.
void KXRuntime::writeBackReference(const CppParsingTree_var& localTarget, const char* targetPath,
                                   const CppParsingTree_var& parameter,
                                   std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals) {
    // A node that died with the call (a local of the callee) left the
    // parameter without reference: the caller keeps its own.
    DtaScriptVariable* target = parameter.getReference();
    if (target == nullptr) return;
    CallFrame frame(locals);
    DtaScriptVariable* caller = localTarget.getInternalNode();
    if (caller == nullptr) caller = insertVariableNoFollow(frame.node, parsedPath(targetPath));
    // Nothing is written if the variable is itself the node referred to, which would make a
    // reference to itself, or if it already refers to that node.
    if (caller != nullptr && caller != target && caller->getReference() != target) caller->setValue(target);
}

namespace {

// The map is built on first use, so a unit can be registered even while static objects of other
// source files are still being constructed. The key is the address of the translated function.
std::map<const EXECUTE_FUNCTION*, std::string>& scriptFiles() {
    static std::map<const EXECUTE_FUNCTION*, std::string> files;
    return files;
}

// Wraps a translated function in the script class that the built-in expects. The script gets the
// function as its body in place of a parsed source.
std::shared_ptr<DtaScript> scriptOfKind(int parameterKind, EXECUTE_FUNCTION* compiled) {
    switch (parameterKind) {
    case PARAMETER_PATTERN_SCRIPT:
        return std::make_shared<DtaPatternScript>(compiled, false);
    case PARAMETER_DESIGN_SCRIPT:
        return std::make_shared<DtaDesignScript>(nullptr, compiled);
    case PARAMETER_BNF_SCRIPT:
        return std::make_shared<DtaBNFScript>(compiled);
    case PARAMETER_TRANSLATE_SCRIPT:
        return std::make_shared<DtaTranslateScript>(compiled);
    default:
        // Reached by a kind that passed the PARAMETER_COMMON_SCRIPT test of invokeBuiltin but is
        // none of the four above.
        throw UtlException("internal error: no translated script runs as a common script argument");
    }
}

/// The script object that runs a translated unit in the place of a script
/// file, of the kind that the built-in's parameter asks for, named after the
/// file that the unit was translated from.
std::shared_ptr<DtaScript> compiledScriptOfKind(int parameterKind, EXECUTE_FUNCTION* compiled) {
    std::shared_ptr<DtaScript> script = scriptOfKind(parameterKind, compiled);
    nameTranslatedScript(*script, *compiled);
    return script;
}

// Calls a built-in through its table row by turning each argument into an expression node: the
// translated script, a parsed path or an already resolved node. paths runs parallel to arguments,
// but may be shorter and may hold nulls. With arguments a, b, c and paths {nullptr, "x.y"}, a and
// c are passed as resolved nodes and b as the path x.y.
std::string invokeBuiltin(const char* name, EXECUTE_FUNCTION* compiled,
                          std::initializer_list<CppParsingTree_var> arguments,
                          std::initializer_list<const char*> paths,
                          std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals) {
    // Functions are searched before procedures, so a name found in both tables means the function.
    const Builtin* row = ExprScriptFunction::findBuiltin(name);
    if (row == nullptr) row = GrfPredefinedProcedure::findProcedure(name);
    if (row == nullptr || row->invoke == nullptr)
        throw UtlException(std::string("runtime error: the predefined function '") + name +
                           "' cannot be called from translated code");
    // Paths are resolved while the built-in runs, so the frame with the locals they start from has
    // to live until invoke has returned.
    CallFrame frame(locals);
    // The row takes owning pointers; the parsed paths are only lent to it.
    std::vector<ExprPtr> nodes;
    nodes.reserve(arguments.size());
    std::vector<bool> lent;
    // Declared after nodes, so it is destroyed first, also when invoke throws. It takes the lent
    // pointers back before the vector deletes its elements. Without it the vector would delete
    // expressions that the map of parsedPath still owns, and the next use of the path would read
    // freed memory.
    struct Lending {
        std::vector<ExprPtr>& nodes;
        std::vector<bool>& lent;
        ~Lending() {
            for (size_t i = 0; i < lent.size(); ++i)
                if (lent[i]) (void)nodes[i].release();
        }
    } lending{nodes, lent};
    const char* const* path = paths.begin();
    for (const CppParsingTree_var& argument : arguments) {
        // Each turn adds exactly one node, so the count of nodes so far is the position of the
        // current argument.
        int kind = row->parameterTypes[nodes.size()];
        if (compiled != nullptr && kind >= PARAMETER_COMMON_SCRIPT) {
            // The translated unit stands in for the script, as a script written inline.
            nodes.push_back(std::make_unique<ExprScriptScriptFile>(compiledScriptOfKind(kind, compiled)));
            lent.push_back(false);
            // The unit is used up by the first script parameter. A later script parameter goes
            // through the path or node branches below.
            compiled = nullptr;
        } else if (path != paths.end() && *path != nullptr) {
            nodes.emplace_back(&parsedPath(*path));
            lent.push_back(true);
        } else {
            nodes.push_back(std::make_unique<ExprScriptResolvedVariable>(argument.getInternalNode()));
            lent.push_back(false);
        }
        // Advances in the script case too, where the path was not used, so that the next argument
        // meets its own path.
        if (path != paths.end()) ++path;
    }
    std::string result;
    row->invoke(frame.node, nodes.data(), result);
    return result;
}

} // namespace

// A unit is recognized by the address of its function. A script whose unit was never registered
// keeps the file name it has.
void nameTranslatedScript(DtaScript& script, const EXECUTE_FUNCTION& body) {
    auto file = scriptFiles().find(&body);
    if (file != scriptFiles().end()) script.setScriptFileName(file->second.c_str());
}

// Registering the same function again replaces its file name; a null function or name is ignored.
void KXRuntime::registerScriptFile(EXECUTE_FUNCTION* script, const char* file) {
    if (script != nullptr && file != nullptr) scriptFiles()[script] = file;
}

std::string KXRuntime::callBuiltin(const char* name, std::initializer_list<CppParsingTree_var> arguments,
                                   std::initializer_list<const char*> paths,
                                   std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals) {
    return invokeBuiltin(name, nullptr, arguments, paths, locals);
}

std::string KXRuntime::callBuiltin(const char* name, EXECUTE_FUNCTION* script,
                                   std::initializer_list<CppParsingTree_var> arguments,
                                   std::initializer_list<const char*> paths,
                                   std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals) {
    // Checked here because invokeBuiltin takes a null unit to mean an ordinary call, and would
    // pass the script argument on as a path or a node.
    if (script == nullptr) throw UtlException(std::string(name) + ": no translated script to run");
    return invokeBuiltin(name, script, arguments, paths, locals);
}

DynPackageLayer::DynPackageLayer(const char* name) {
    // A program's packages have no scope: their modules reach the predefined functions only.
    DynPackage* package = DynPackage::addPackage(name, nullptr);
    _hHandle = package->getHandle();
    _pInterpreter = package->getInterpreter();
}

void* DynPackageLayer::findFunction(void* library, const char* name) {
    return DynPackage::findFunction(library, name);
}

// The scope is built on the frame's node, so frame has to be declared first. On destruction the
// order turns round: the scope ends while its frame still exists.
struct DynPackageLayer::Call::State {
    CallFrame frame{{}};
    ModuleCallScope scope;
    explicit State(QF4dl::Interpreter& table) : scope(table, frame.node) {}
};

DynPackageLayer::Call::Call(DynPackageLayer& package) : state_(new State(*package._pInterpreter)) {}

// State is only declared inside the class, so it has to be deleted here, where its definition is
// known.
DynPackageLayer::Call::~Call() {
    delete state_;
}

// The pointer leads into an element of texts_ and is good no longer than this Call. texts_ has to
// be a container that leaves its elements in place when it grows, since a short string can keep
// its characters inside the object itself.
char* DynPackageLayer::Call::text(const CppParsingTree_var& value) {
    // A module receives a copy of its own, never a null pointer for an empty text.
    return texts_.emplace_back(value.getStringValue()).data();
}

void DynPackageLayer::Call::rethrowFailure(const char* module, const char* function) {
    // The module name is completed to its library name: "abc" becomes "abcqf.dll".
    rethrowModuleFailure(std::string(module) + "qf.dll", function);
}

CppParsingTree_var KXRuntime::moduleVariable(const char* module, const char* name, bool create) {
    DynPackage* package = DynPackage::addPackage(module, nullptr);
    return create ? package->getOrCreateVariable(name) : package->getVariable(name);
}

// Sums the sizes first, so that the result is allocated once: "ab", "c" and "" reserve 3
// characters before the first append.
std::string KXRuntime::concatenate(std::initializer_list<std::string> operands) {
    size_t length = 0;
    for (const std::string& operand : operands)
        length += operand.size();
    std::string result;
    result.reserve(length);
    for (const std::string& operand : operands)
        result += operand;
    return result;
}

int KXRuntime::toInteger(const std::string& text) {
    return parseInt(text);
}

double KXRuntime::toDouble(const std::string& text) {
    return parseDouble(text);
}

// Computes in 64 bits and keeps the low 32, because overflow of a signed int is undefined in C++.
// 2147483647 + 1 gives -2147483648, and 65536 * 65536 gives 0. The product of two ints always fits
// into 64 bits.
int KXRuntime::intOperation(char operation, int left, int right) {
    auto wrap = [](std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); };
    switch (operation) {
    case '+':
        return wrap(static_cast<std::int64_t>(left) + right);
    case '-':
        return wrap(static_cast<std::int64_t>(left) - right);
    case '*':
        return wrap(static_cast<std::int64_t>(left) * right);
    case '/':
        // The C++ operators leave a zero divisor, and the lowest int divided by -1, undefined.
        // Both cases are left to divInt and modInt.
        return divInt(left, right);
    default:
        // Any other character counts as modulo; an unknown operation is not reported.
        return modInt(left, right);
    }
}

int KXRuntime::shift(char operation, int value, int count) {
    // Only the low five bits of the count are used, since C++ does not define a shift of an int by
    // 32 or more or by a negative count. A count of 33 shifts by 1, 32 by 0 and -1 by 31.
    unsigned bits = static_cast<unsigned>(count) & 31u;
    // The shift is done unsigned, so that bits may move into and out of the sign position. The
    // right shift below works on the signed value and keeps the sign: -8 by 1 gives -4.
    if (operation == '<') return static_cast<int>(static_cast<std::uint32_t>(value) << bits);
    return value >> bits;
}

namespace {
// The operators are coded as single characters. 'i' stands for less or equal, and whatever is not
// listed counts as greater or equal.
template <class T>
bool compareWith(char operation, const T& left, const T& right) {
    switch (operation) {
    case '=':
        return left == right;
    case '!':
        return left != right;
    case '<':
        return left < right;
    case '>':
        return left > right;
    case 'i':
        return left <= right;
    default:
        return left >= right;
    }
}
} // namespace

bool KXRuntime::compareTexts(char operation, const std::string& left, const std::string& right) {
    // std::string compares its bytes as unsigned chars, as the interpreter does.
    return compareWith(operation, left.compare(right), 0);
}

bool KXRuntime::compareNumbers(char operation, double left, double right) {
    // If either side is NaN, only '!' gives true.
    return compareWith(operation, left, right);
}

void KXRuntime::warnSetOnMissingVariable(const std::string& variable) {
    // The stack trace is part of the message, so the same variable set from two call paths makes
    // two different texts.
    DtaNodeContext::warnOnce("variable '" + variable +
                             "' should exist either into the tree (see 'insert') or as a local variable (see "
                             "'local') before assigning a value through 'set'" +
                             UtlScriptCallStack::getTrace());
}

// Gives a caught exception as text: message and stack trace for a UtlException, what() for others.
// The latter gets an end of line unless it already ends in one, so "bad\n" stays as it is and an
// empty text becomes a bare line end.
std::string KXRuntime::caughtText(const std::exception& exception) {
    if (auto* failure = dynamic_cast<const UtlException*>(&exception))
        return failure->getMessage() + UtlTextStream::endOfLine + failure->getTraceStack();
    std::string text = exception.what();
    if (text.empty() || text.back() != '\n') text += UtlTextStream::endOfLine;
    return text;
}

namespace {

// The interpreter's own question, in a frame where the name is the node.
std::string ask(IteratorQuery query, const CppParsingTree_var& iterator, const char* name) {
    CallFrame frame({{name, iterator}});
    std::string answer;
    askIterator(query, frame.node, name, answer);
    return answer;
}

} // namespace

bool KXRuntime::first(const CppParsingTree_var& iterator, const char* name) {
    // The interpreter answers in text. An empty answer is false and any other text is true; last,
    // prec and next read it the same way.
    return !ask(IteratorQuery::first, iterator, name).empty();
}
bool KXRuntime::last(const CppParsingTree_var& iterator, const char* name) {
    return !ask(IteratorQuery::last, iterator, name).empty();
}
std::string KXRuntime::key(const CppParsingTree_var& iterator, const char* name) {
    return ask(IteratorQuery::key, iterator, name);
}
int KXRuntime::index(const CppParsingTree_var& iterator, const char* name) {
    return parseInt(ask(IteratorQuery::index, iterator, name));
}
bool KXRuntime::prec(const CppParsingTree_var& iterator, const char* name) {
    return !ask(IteratorQuery::prec, iterator, name).empty();
}
bool KXRuntime::next(const CppParsingTree_var& iterator, const char* name) {
    return !ask(IteratorQuery::next, iterator, name).empty();
}

namespace {

// Has the interpreter evaluate a path known only at run time. The text is wrapped as a constant
// that the step evaluates, and it bypasses the map of parsedPath, which would otherwise keep an
// entry for every text computed.
DtaScriptVariable* evaluatedStep(DtaScriptVariable& start, const std::string& path, bool special,
                                 bool create) {
    ExprScriptVariable step{std::string()};
    step.setEvaluatedExpression(std::make_unique<ExprScriptConstant>(path));
    return getVariable(start, start, step, special, create, true);
}

} // namespace

namespace {

/// The frame of a path evaluated at run time: the C++ locals, then the names
/// that a script's root block created, each as a reference.
struct EvaluationFrame : CallFrame {
    EvaluationFrame(std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals,
                    const CppParsingTree_var* scriptFrame)
        : CallFrame(locals) {
        // The base class has already bound the locals, so a local hides a script name spelled the
        // same. A local with an empty handle was not bound and hides nothing.
        if (DtaScriptVariable* names = scriptFrame != nullptr ? scriptFrame->getInternalNode() : nullptr)
            for (const DtaAttributeEntry& entry : names->getAttributes())
                if (node.getAttribute(entry.name) == nullptr)
                    node.insertReferenceAttribute(entry.name, entry.node);
    }
};

} // namespace

CppParsingTree_var
KXRuntime::evaluateVariable(const std::string& path, bool create,
                            std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals,
                            const CppParsingTree_var* scriptFrame) {
    // With no names to bind, the this node serves as the start and no frame is built.
    if (locals.size() == 0 && scriptFrame == nullptr)
        return evaluatedStep(*getThisTree().getInternalNode(), path, true, create);
    // The references are followed, so what is found outlives the frame.
    EvaluationFrame frame(locals, scriptFrame);
    return evaluatedStep(frame.node, path, true, create);
}

CppParsingTree_var KXRuntime::evaluateVariable(const CppParsingTree_var& start, const std::string& path,
                                               bool create) {
    // An empty start gives an empty result, even when create is set.
    DtaScriptVariable* node = final(start.getInternalNode());
    return node != nullptr ? evaluatedStep(*node, path, false, create) : nullptr;
}

CppParsingTree_var
KXRuntime::insertEvaluatedVariable(const std::string& path,
                                   std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals,
                                   const CppParsingTree_var* scriptFrame) {
    // Evaluated from a frame of its own, which holds the locals and receives
    // what the interpreter would have made a local.
    EvaluationFrame frame(locals, scriptFrame);
    // Taken after the known names are bound, so any later rise means that the interpreter did not
    // know the first name of the path and made it in this frame, where it would be lost on return.
    // With locals a and b the count is 2: "a.d" leaves it there, while "c.d" adds c, makes it 3
    // and throws.
    int bound = frame.node.getAttributeCount();
    DtaScriptVariable* node = evaluatedStep(frame.node, path, true, true);
    if (frame.node.getAttributeCount() > bound)
        throw UtlException("#evaluateVariable(\"" + path +
                           "\"): a translated program cannot create the undeclared variable that the "
                           "path begins with");
    return node;
}

CppParsingTree_var KXRuntime::iteratorArgument(const CppParsingTree_var& argument,
                                               const CppParsingTree_var& empty) {
    // References are followed, the iterator is not: it is what is handed over.
    DtaScriptVariable* node = argument.getInternalNode();
    // Goes one reference at a time and stops at the first node that is not a reference, so a node
    // of iterator kind is returned as itself. A reference that leads nowhere ends the loop with
    // null and gives empty.
    while (node != nullptr && node->getValueKind() == REFERENCE_VALUE)
        node = node->getReference();
    return node != nullptr && node->getValueKind() == ITERATOR_VALUE ? CppParsingTree_var(node) : empty;
}

namespace {

/// One translated `foreach`: its order, its cascading mode, the iterator slot
/// of its index variable and the nodes that the descent is in.
struct ForeachWalk {
    // noCase and byValue count only when sorted is set; reverse applies to every order.
    bool sorted, noCase, byValue, reverse;
    int cascading;
    NameId cascadingName;
    // One slot serves all levels of a descent. It points to the iterator of the array being walked
    // now, and the index variable reads its current item through it.
    DtaIteratorSlot& slot;
    const std::function<int(const CppParsingTree_var&)>& body;
    DtaScriptVariable* index;
    // The nodes from the outermost container down to the current one. It lists the open levels,
    // not everything visited.
    std::vector<const DtaScriptVariable*> path;

    // Insertion order and plain key order walk the array itself. The orders by value or without
    // case walk a sorted vector made beforehand, so items that the body adds are not met.
    std::unique_ptr<DtaArrayIterator> iteratorOn(DtaScriptVariable& node, DtaArrayContainer* array) const {
        if (!sorted) {
            if (reverse) return std::make_unique<DtaReverseListIterator>(array);
            return std::make_unique<DtaListIterator>(array);
        }
        if (!noCase && !byValue) {
            if (reverse) return std::make_unique<DtaReverseMapIterator>(array);
            return std::make_unique<DtaMapIterator>(array);
        }
        // If noCase is off here, byValue must be on, so the last call covers sorting by value
        // alone.
        auto nodes = noCase ? (byValue ? node.getSortedNoCaseArrayByValue() : node.getSortedNoCaseArray())
                            : node.getSortedArrayByValue();
        std::vector<DtaScriptVariable*> items = nodes ? std::move(*nodes) : std::vector<DtaScriptVariable*>();
        if (reverse) return std::make_unique<DtaReverseVectorIterator>(std::move(items));
        return std::make_unique<DtaVectorIterator>(std::move(items));
    }

    /// The interpreter's walk of one array: a descent enters the attribute of
    /// the cascading name of an item, before or after its body, with the
    /// same options; a node already on the descent is not walked again.
    int iterate(DtaScriptVariable& container) {
        DtaScriptVariable* node = container.getFinalNode();
        // Stops a cycle, such as an item whose cascading attribute refers back to its own
        // container. A node reached through two separate branches is still walked twice, since the
        // first visit has left the path by then.
        if (std::find(path.begin(), path.end(), node) != path.end()) return 0;
        DtaArrayContainer* array = node->getArray();
        if (array == nullptr || array->empty()) return 0;
        // Each level of the descent is a C++ recursion, so deeply nested data uses up the native
        // stack.
        checkNativeStack();
        std::unique_ptr<DtaArrayIterator> iterator = iteratorOn(*node, array);
        // The body may delete the container: the walk then ends.
        DtaNodePin pin(node);
        // Runs on every way out, including an exception from the body. It is declared after the
        // iterator and so destroyed before it, which means the slot never points to an iterator
        // that is gone.
        struct Restore {
            ForeachWalk& walk;
            DtaArrayIterator* saved;
            ~Restore() {
                walk.slot.iterator = saved;
                walk.path.pop_back();
            }
        } restore{*this, slot.iterator};
        slot.iterator = iterator.get();
        path.push_back(node);
        auto descend = [&]() {
            DtaScriptVariable* item = iterator->item();
            // An item without an attribute of the cascading name has nothing to descend into, and
            // the walk goes on with code 0.
            DtaScriptVariable* next = item != nullptr ? item->getNode(cascadingName) : nullptr;
            int code = next != nullptr ? iterate(*next) : 0;
            slot.iterator = iterator.get();
            return code;
        };
        for (; !iterator->end() && !node->isRemoved(); iterator->next()) {
            // Order of the bodies: if item X holds Y under the cascading name, CASCADING_FIRST
            // runs the body for Y and then X, CASCADING_LAST for X and then Y.
            if (cascading == CASCADING_FIRST)
                if (int code = descend(); code == 2 || code == 3) return code;
            // Codes 2 and 3 end the whole walk, not just this level, because each level of the
            // recursion passes them up. Any other code goes on with the next item.
            if (int code = body(index); code == 2 || code == 3) return code;
            if (cascading == CASCADING_LAST)
                if (int code = descend(); code == 2 || code == 3) return code;
        }
        return 0;
    }
};

// Sets up what ForeachWalk needs and starts it at the outermost container. The frame holds the
// index variable, which the body receives again for every item; only the iterator behind it
// changes.
int walkItems(const CppParsingTree_var& container, const char* indexName, int flags, int cascading,
              const char* localName, const std::function<int(const CppParsingTree_var&)>& body) {
    DtaScriptVariable* node = final(container.getInternalNode());
    if (node == nullptr || node->getArraySize() == 0) return 0;
    DtaNodePin pin(node);
    static const NameId frameName = NameTable::intern("##stack## foreach");
    // The index variable keeps the address of this slot, so the slot has to be declared before the
    // frame and outlive it.
    DtaIteratorSlot slot;
    LocalFrame frame(KXRuntime::getThisTree().getInternalNode(), frameName);
    DtaScriptVariable* index = frame.node().insertIteratorAttribute(std::string_view(indexName), &slot);
    // A local of translated code is a node without name or parent: its
    // script name stands for the frame attribute that the interpreter names.
    NameId cascadingName = node->getNameId();
    if (cascading != NO_CASCADING && node->getParent() == nullptr && node->getNameView().empty()) {
        if (localName == nullptr)
            throw UtlException("foreach ... cascading: the container is a local variable of a calling "
                               "function, whose name a translated program does not know");
        cascadingName = NameTable::intern(localName);
    }
    // The options are bits of flags: 1 sorted, 2 noCase, 4 byValue, 8 reverse. A value of 5 sorts
    // by value, and 9 sorts by key in reverse.
    ForeachWalk walk{(flags & 1) != 0,
                     (flags & 2) != 0,
                     (flags & 4) != 0,
                     (flags & 8) != 0,
                     cascading,
                     cascadingName,
                     slot,
                     body,
                     index,
                     {}};
    // Only 2 is reported to the caller. 3 has done its work by ending the walk and becomes 0, so
    // the calling code goes on after the loop.
    return walk.iterate(*node) == 2 ? 2 : 0;
}

} // namespace

int KXRuntime::foreachItem(const CppParsingTree_var& container, const char* indexName, int flags,
                           const std::function<int(const CppParsingTree_var&)>& body) {
    return walkItems(container, indexName, flags, NO_CASCADING, nullptr, body);
}

int KXRuntime::foreachCascading(const CppParsingTree_var& container, const char* indexName, int flags,
                                bool first, const char* localName,
                                const std::function<int(const CppParsingTree_var&)>& body) {
    return walkItems(container, indexName, flags, first ? CASCADING_FIRST : CASCADING_LAST, localName, body);
}

// Hands over the parameters in declared order as a bare array without a count, so the registered
// function has to expect exactly as many as the script declares.
std::string callExternalFunction(std::string (*registered)(CppParsingTree_var*), GrfFunction& function,
                                 DtaScriptVariable& frame) {
    std::vector<CppParsingTree_var> arguments;
    for (const auto& parameter : function.getParameters())
        arguments.emplace_back(frame.getNode(std::string_view(parameter.name)));
    return registered(arguments.data());
}

KXRuntime::NodePin::NodePin(const CppParsingTree_var& node) : node_(node) {
    // Each pin is matched by the unpin of the destructor; an empty handle takes part in neither.
    if (node_ != nullptr) node_->pin();
}

KXRuntime::NodePin::~NodePin() {
    if (node_ != nullptr) node_->unpin();
}

bool KXRuntime::NodePin::isRemoved() const {
    return node_ != nullptr && node_->isRemoved();
}

KXRuntime::CallDepthGuard::CallDepthGuard() {
    // The interpreter's own guard checks the limits; this one keeps the count
    // for the whole life of the translated call.
    GrfCallDepthScope check;
    ++GrfFunction::callDepth;
}

KXRuntime::CallDepthGuard::~CallDepthGuard() {
    --GrfFunction::callDepth;
}

KXRuntime::DelayGuard::DelayGuard() : timer_(std::make_unique<UtlTimer>()) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    // Blocks can nest: the delay that was current is kept and put back by the destructor.
    outer_ = project.getCurrentDelay();
    project.setCurrentDelay(timer_.get());
    timer_->start();
}

KXRuntime::DelayGuard::~DelayGuard() {
    timer_->stop();
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    // An enclosing block ends later and overwrites this value with its own time.
    project.setLastDelay(timer_->getTimeInSeconds());
    project.setCurrentDelay(outer_);
}

KXRuntimeNewProject::KXRuntimeNewProject() : project_(std::make_unique<DtaGlobalProject>()) {}

// Defined here, where DtaGlobalProject is a complete type, as the unique_ptr needs in order to
// delete it.
KXRuntimeNewProject::~KXRuntimeNewProject() = default;

namespace {

/// The hooks of a translated program, in front of those of the scripts.
class CompiledGenerationHooks : public DtaGenerationHooks {
public:
    // Both function pointers stay null until registered. While one is null, its calls go to
    // former.
    std::string (*readonly)(CppParsingTree_value) = nullptr;
    std::string (*writefile)(CppParsingTree_value, CppParsingTree_value, CppParsingTree_value) = nullptr;
    DtaGenerationHooks* former = nullptr;

    static CompiledGenerationHooks& installedOnce() {
        // The scripts' hooks are installed with the language table: first
        // that, then these in front of them.
        (void)language();
        static CompiledGenerationHooks hooks;
        // The test keeps former from ever being set to this same object, which would make the
        // calls below recurse without end when several hooks are registered.
        if (DtaGenerationHooks::installed() != &hooks) hooks.former = DtaGenerationHooks::install(&hooks);
        return hooks;
    }
    bool hasWritefileHook() const override {
        return writefile != nullptr || (former != nullptr && former->hasWritefileHook());
    }
    std::string callWritefileHook(const std::string& fileName, int position, bool creation) override {
        if (writefile != nullptr)
            return writefile(CppParsingTree_value(fileName), CppParsingTree_value(position),
                             CppParsingTree_value(creation));
        return former != nullptr ? former->callWritefileHook(fileName, position, creation) : "true";
    }
    bool hasReadonlyHook() const override {
        return readonly != nullptr || (former != nullptr && former->hasReadonlyHook());
    }
    void callReadonlyHook(const std::string& fileName) override {
        // The hook's text is dropped, since this call has no result to give.
        if (readonly != nullptr)
            (void)readonly(CppParsingTree_value(fileName));
        else if (former != nullptr)
            former->callReadonlyHook(fileName);
    }
};

} // namespace

// Registering null takes the translated hook away again, and the former hooks answer as before.
void KXRuntime::registerReadonlyHook(std::string (*hook)(CppParsingTree_value)) {
    CompiledGenerationHooks::installedOnce().readonly = hook;
}

void KXRuntime::registerWritefileHook(std::string (*hook)(CppParsingTree_value, CppParsingTree_value,
                                                          CppParsingTree_value)) {
    CompiledGenerationHooks::installedOnce().writefile = hook;
}

// Compares up to the first difference or the common end. "ab" against "ABC" meets the end of the
// left text at 'c' and gives 0 - 99 = -99. The bytes are taken as unsigned, so those above 127
// sort after the ASCII letters.
int stricmp(const char* left, const char* right) {
    for (;; ++left, ++right) {
        int a = static_cast<unsigned char>(Ascii::toLower(*left));
        int b = static_cast<unsigned char>(Ascii::toLower(*right));
        if (a != b || a == 0) return a - b;
    }
}

} // namespace Quarnefold

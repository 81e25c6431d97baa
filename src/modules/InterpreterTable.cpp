// The 41 entries of the callback table. Each converts the module's opaque
// types back to the interpreter's and raises its failures as UtlException,
// which passes through the module's frames to the script.
#include "modules/InterpreterTable.h"

#include <cstdlib>
#include <cstring>

#include "UtlException.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfBlock.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Numbers.h"
#include "modules/DynPackage.h"
#include "modules/ModuleExternalValue.h"

namespace Quarnefold {

namespace {

DynPackage& package(QF4dl::Package* p) {
    // A module must pass the pointer that its table carries in package; null is the one wrong
    // value told apart here.
    if (p == nullptr) throw UtlException("null package passed to the interpreter");
    return *reinterpret_cast<DynPackage*>(p);
}

DtaScriptVariable& node(QF4dl::Node* n, const char* entry) {
    // The entry's name goes into the message, so that a module's author sees which callback got
    // the null.
    if (n == nullptr)
        throw UtlException(std::string("null node passed to the interpreter's entry '") + entry + "'");
    return *reinterpret_cast<DtaScriptVariable*>(n);
}

QF4dl::Node* out(DtaScriptVariable* n) {
    // Null passes through unchanged, which is how a lookup that found nothing is told to the
    // module.
    return reinterpret_cast<QF4dl::Node*>(n);
}

std::string text(const char* t, const char* what) {
    // For names that a module has to give. Entries where a missing text has a meaning, such as
    // pushItem, replace null by "" themselves.
    if (t == nullptr) throw UtlException(std::string("null ") + what + " passed to the interpreter");
    return t;
}

// --- declarations ---

bool createFunction0(QF4dl::Package* p, const char* name) {
    // A name already taken or a symbol that the module doesn't export throws out of these entries.
    // During the init that exception crosses the module's init function and is caught in
    // DynPackage::loadModule.
    return package(p).createFunction(text(name, "function name"));
}
bool createFunction1(QF4dl::Package* p, const char* name, bool n1) {
    return package(p).createFunction(text(name, "function name"), n1);
}
bool createFunction2(QF4dl::Package* p, const char* name, bool n1, bool n2) {
    return package(p).createFunction(text(name, "function name"), n1, n2);
}
bool createFunction3(QF4dl::Package* p, const char* name, bool n1, bool n2, bool n3) {
    return package(p).createFunction(text(name, "function name"), n1, n2, n3);
}
bool createFunction4(QF4dl::Package* p, const char* name, bool n1, bool n2, bool n3, bool n4) {
    return package(p).createFunction(text(name, "function name"), n1, n2, n3, n4);
}
bool createFunctionN(QF4dl::Package* p, const char* name, int count, const int* isNode) {
    // A null isNode is refused by DynFunction's constructor, and only if count is above zero.
    return package(p).createFunction(text(name, "function name"), count, isNode);
}
QF4dl::Node* createVariable(QF4dl::Package* p, const char* name) {
    // The package owns the node; asking twice for one name gives the same node and keeps its
    // value.
    return out(package(p).getOrCreateVariable(text(name, "variable name")));
}
[[noreturn]] void error(const char* message) {
    // Leaves the module's function at once, since the exception unwinds its frames; a null message
    // becomes an empty one.
    throw UtlException(message != nullptr ? message : "");
}

// --- results ---

// The new copy is made before the old one goes: the text may lie in it.
const char* keepResult(QF4dl::Interpreter* table, std::string_view result) {
    if (table == nullptr) throw UtlException("null table passed to the interpreter");
    // Must come from malloc: ModuleCallScope, DynPackage::release and the next keepResult give it
    // back with free.
    char* copy = static_cast<char*>(std::malloc(result.size() + 1));
    if (copy == nullptr) throw std::bad_alloc();
    // An empty view may have a null data pointer, which memcpy must not get even for zero bytes.
    if (!result.empty()) std::memcpy(copy, result.data(), result.size());
    copy[result.size()] = '\0';
    // One table holds one result, so a second return entry used in the same module call ends the
    // life of the first pointer.
    std::free(table->returnBuffer);
    table->returnBuffer = copy;
    return copy;
}
const char* returnString(QF4dl::Interpreter* table, const char* t) {
    return keepResult(table, t != nullptr ? std::string_view(t) : std::string_view());
}
const char* returnBoolean(QF4dl::Interpreter* table, bool value) {
    // False is the empty text, not the word "false".
    return keepResult(table, value ? "true" : "");
}
const char* returnInt(QF4dl::Interpreter* table, int value) {
    // The formatted text is a temporary that lives until this statement ends, long enough for
    // keepResult to copy it.
    return keepResult(table, formatInt(value));
}
const char* returnDouble(QF4dl::Interpreter* table, double value) {
    return keepResult(table, formatDouble(value));
}

// --- nodes ---

QF4dl::Node* createNode(const char* name) {
    // The node has no parent and, unlike one from createVariable, isn't entered in any package. A
    // null name gives an empty one.
    return out(new DtaScriptVariable(nullptr, name != nullptr ? name : ""));
}
const char* getValue(QF4dl::Node* n) {
    // Passes on the node's own pointer without a copy, so the table's return buffer keeps its
    // content.
    return node(n, "getValue").getValue();
}
int getIntValue(QF4dl::Node* n) {
    return node(n, "getIntValue").getIntValue();
}
double getDoubleValue(QF4dl::Node* n) {
    return node(n, "getDoubleValue").getDoubleValue();
}
bool getBooleanValue(QF4dl::Node* n) {
    return node(n, "getBooleanValue").getBooleanValue();
}
QF4dl::DtaExternalValueNode* getExternalValue(QF4dl::Node* n) {
    return ModuleExternalValue::moduleValueOf(node(n, "getExternalValue").getExternalValue());
}
void setValue(QF4dl::Node* n, const char* t) {
    node(n, "setValue").setValue(t);
}
void setExternalValue(QF4dl::Node* n, QF4dl::DtaExternalValueNode* value) {
    ModuleExternalValue::attach(node(n, "setExternalValue"), value);
}
void setIntValue(QF4dl::Node* n, int value) {
    node(n, "setIntValue").setValue(value);
}
void setDoubleValue(QF4dl::Node* n, double value) {
    node(n, "setDoubleValue").setValue(value);
}
void setBooleanValue(QF4dl::Node* n, bool value) {
    node(n, "setBooleanValue").setValue(value);
}
QF4dl::Node* getNode(QF4dl::Node* n, const char* name) {
    return out(node(n, "getNode").getNode(std::string_view(text(name, "attribute name"))));
}
QF4dl::Node* insertNode(QF4dl::Node* n, const char* name) {
    return out(node(n, "insertNode").insertNode(std::string_view(text(name, "attribute name"))));
}
void clearNode(QF4dl::Node* n) {
    node(n, "clearNode").clearNode();
}

// --- arrays ---

int getArraySize(QF4dl::Node* n) {
    return node(n, "getArraySize").getArraySize();
}
int getArrayKeys(QF4dl::Node* n, const char** keys) {
    DtaScriptVariable& array = node(n, "getArrayKeys");
    int size = array.getArraySize();
    // The entry isn't told how long the module's array is: the module asks getArraySize first and
    // provides that many pointers. For three items it writes keys[0] to keys[2] and answers 3; for
    // an empty array null is accepted.
    if (size > 0 && keys == nullptr)
        throw UtlException("null array passed to the interpreter's entry 'getArrayKeys'");
    for (int i = 0; i < size; ++i)
        keys[i] = array.getArrayNodeFromPosition(i)->getName();
    return size;
}
int getArrayValues(QF4dl::Node* n, const char** values) {
    DtaScriptVariable& array = node(n, "getArrayValues");
    int size = array.getArraySize();
    if (size > 0 && values == nullptr)
        throw UtlException("null array passed to the interpreter's entry 'getArrayValues'");
    // Same order as getArrayKeys: as long as the array isn't changed in between, values[i] belongs
    // to keys[i].
    for (int i = 0; i < size; ++i)
        values[i] = array.getArrayNodeFromPosition(i)->getValue();
    return size;
}
QF4dl::Node* getItemFromKey(QF4dl::Node* n, const char* key) {
    DtaScriptVariable& array = node(n, "getItemFromKey");
    return out(array.getArrayNodeFromKey(std::string_view(key != nullptr ? key : "")));
}
QF4dl::Node* getItemFromPosition(QF4dl::Node* n, int position) {
    return out(node(n, "getItemFromPosition").getArrayNodeFromPosition(position));
}
const char* getItemKey(QF4dl::Node* n, int position) {
    DtaScriptVariable* item = node(n, "getItemKey").getArrayNodeFromPosition(position);
    // A position without an item gives null rather than an error.
    return item != nullptr ? item->getName() : nullptr;
}
QF4dl::Node* pushItem(QF4dl::Node* n, const char* value) {
    return out(node(n, "pushItem").pushItem(std::string_view(value != nullptr ? value : "")));
}
QF4dl::Node* insertItem(QF4dl::Node* n, const char* key, const char* value) {
    DtaScriptVariable* item = node(n, "insertItem").addItem(std::string_view(key != nullptr ? key : ""));
    // With a null value the item is left as addItem answered it; an empty text, by contrast, is
    // set.
    if (value != nullptr) item->setValue(value);
    return out(item);
}

// --- interpreter functions ---

InterpreterFunctionHandle* handle(QF4dl::Function* f) {
    // Doesn't check for null; each caller does so before it uses the handle.
    return reinterpret_cast<InterpreterFunctionHandle*>(f);
}

// Resolves predefined functions when the package has lost its scope.
GrfBlock& emptyScope() {
    // Made on first use and never deleted, as call objects resolved in it may live until the
    // process ends.
    static GrfBlock* block = new GrfBlock(nullptr);
    return *block;
}

// Looks the function up once and wraps its call object in a handle that the module can call many
// times. The call is created without arguments; callFunction puts in new ones each time.
QF4dl::Function* createInterpreterFunction(QF4dl::Interpreter* table, const char* name) {
    if (table == nullptr) throw UtlException("null table passed to the interpreter");
    DynPackage& owner = package(table->package);
    std::string functionName = text(name, "function name");
    // Their call objects are complete only once the script parser finished them.
    if (functionName == "parseFreeQuiet" || functionName == "translateString")
        throw UtlException("Quarnefold's function '" + functionName + "' can't be called from a module");
    // Without a scope the lookup runs in an empty block, so the script's own functions aren't
    // found there.
    GrfBlock* scope = owner.getScope();
    UtlTextStream empty{std::string_view()};
    auto call = ExprScriptFunction::create(scope != nullptr ? *scope : emptyScope(), empty, functionName,
                                           std::string(), false);
    // An unknown function is no error at this point: the module gets null and can test for it.
    if (!call) return nullptr;
    auto* made = new InterpreterFunctionHandle;
    // Has to be read before call is moved away in the next line. It decides whether the handle
    // goes stale when the scope dies.
    made->scriptFunction = call->getUserFunction() != nullptr;
    made->call = std::move(call);
    made->name = functionName;
    made->package = &owner;
    // From here on the package can mark the handle stale in forgetScope and detach or delete it in
    // release.
    owner.interpreterFunctions().insert(made);
    return reinterpret_cast<QF4dl::Function*>(made);
}

[[noreturn]] void wrongArity(const std::string& name, int count) {
    // Indexed by the number of arguments passed, 0 to 4: a function of two parameters called
    // through callInterpreterFunction1 gives "' doesn't require one parameter".
    static const char* const endings[] = {
        "' requires parameters", "' doesn't require one parameter", "' doesn't require two parameters",
        "' doesn't require three parameters", "' doesn't require four parameters"};
    throw UtlException("Quarnefold's function '" + name + endings[count]);
}

// One result buffer per number of arguments, shared by every package.
std::string& resultBuffer(int count) {
    // A result stays readable until the next call with the same number of arguments, from
    // whichever package. Results of a one-argument and a two-argument call can therefore be held
    // side by side.
    static std::string* buffers = new std::string[5];
    return buffers[count];
}

// Marks a handle as in use while the interpreter evaluates its call. The count also goes down when
// the call throws, and a release that came in meanwhile is carried out here, at the end.
class RunningCall {
public:
    explicit RunningCall(InterpreterFunctionHandle& h) : handle_(h) { ++handle_.running; }
    ~RunningCall() {
        if (--handle_.running == 0 && handle_.released) deleteInterpreterFunction(&handle_);
    }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;

private:
    InterpreterFunctionHandle& handle_;
};

const char* callFunction(QF4dl::Interpreter* table, QF4dl::Function* f, int count,
                         const QF4dl::InterpreterArgument* arguments) {
    InterpreterFunctionHandle* h = handle(f);
    // createInterpreterFunction answers null for an unknown name, and calling that handle simply
    // gives null again.
    if (h == nullptr) return nullptr;
    if (table == nullptr) throw UtlException("null table passed to the interpreter");
    if (h->released || h->stale)
        throw UtlException("Quarnefold's function '" + h->name +
                           "' has been destroyed with the script that declared it");
    // The arguments of a call in progress are still being read.
    if (h->running > 0)
        throw UtlException("Quarnefold's function '" + h->name +
                           "' is already running through this handle; create another one to call it again");
    ExprScriptFunction& call = *h->call;
    // Checked before the old arguments are cleared; it also keeps every index passed to
    // getParameterType below the function's arity.
    if (call.getArity() != count) wrongArity(h->name, count);
    // The call object still holds the arguments of the previous call. With a count of zero the
    // arity is zero too, so there are none to remove.
    if (count > 0) call.clearParameters();
    for (int i = 0; i < count; ++i) {
        const QF4dl::InterpreterArgument& a = arguments[i];
        // The low byte holds the parameter's kind, 0 for a value; higher bits don't matter here.
        bool valueParameter = (call.getParameterType(i) & 0xff) == 0;
        if (a.isText) {
            // Only this direction is refused. A node passed for a value parameter is accepted and
            // goes in as a resolved variable.
            if (!valueParameter)
                throw UtlException("Quarnefold's function '" + h->name +
                                   "' requires a node parameter, which isn't passed as one");
            call.addParameter(
                std::make_unique<ExprScriptConstant>(a.value.text != nullptr ? a.value.text : ""));
        } else {
            // Needed only for the message about a null node, for example
            // "callInterpreterFunction2".
            std::string entry = "callInterpreterFunction" + std::to_string(count);
            call.addParameter(
                std::make_unique<ExprScriptResolvedVariable>(&node(a.value.node, entry.c_str())));
        }
    }
    // ModuleCallScope sets the context for the length of a module call. While the init function
    // runs it is still null, so the current node is used, and failing that the project's root.
    DtaScriptVariable* context = reinterpret_cast<DtaScriptVariable*>(table->context);
    if (context == nullptr) context = DtaNodeContext::getThisNode();
    if (context == nullptr) context = &DtaGlobalProject::getInstance().getRoot();
    // Evaluated into a local text because the function may call a module that gets back here with
    // the same count and overwrites the shared buffer.
    std::string value;
    {
        RunningCall running(*h);
        call.appendValue(*context, value);
    }
    // The handle may have been deleted when the block above ended, so from here on only count and
    // value are used.
    std::string& buffer = resultBuffer(count);
    buffer = std::move(value);
    return buffer.c_str();
}

const char* callInterpreterFunction0(QF4dl::Interpreter* table, QF4dl::Function* f) {
    // No argument array is needed, since a count of zero never reads it.
    return callFunction(table, f, 0, nullptr);
}
const char* callInterpreterFunction1(QF4dl::Interpreter* table, QF4dl::Function* f,
                                     QF4dl::InterpreterArgument a1) {
    const QF4dl::InterpreterArgument a[] = {a1};
    return callFunction(table, f, 1, a);
}
const char* callInterpreterFunction2(QF4dl::Interpreter* table, QF4dl::Function* f,
                                     QF4dl::InterpreterArgument a1, QF4dl::InterpreterArgument a2) {
    const QF4dl::InterpreterArgument a[] = {a1, a2};
    return callFunction(table, f, 2, a);
}
const char* callInterpreterFunction3(QF4dl::Interpreter* table, QF4dl::Function* f,
                                     QF4dl::InterpreterArgument a1, QF4dl::InterpreterArgument a2,
                                     QF4dl::InterpreterArgument a3) {
    const QF4dl::InterpreterArgument a[] = {a1, a2, a3};
    return callFunction(table, f, 3, a);
}
const char* callInterpreterFunction4(QF4dl::Interpreter* table, QF4dl::Function* f,
                                     QF4dl::InterpreterArgument a1, QF4dl::InterpreterArgument a2,
                                     QF4dl::InterpreterArgument a3, QF4dl::InterpreterArgument a4) {
    const QF4dl::InterpreterArgument a[] = {a1, a2, a3, a4};
    return callFunction(table, f, 4, a);
}
void releaseInterpreterFunction(QF4dl::Function* f) {
    InterpreterFunctionHandle* h = handle(f);
    if (h == nullptr) return;
    if (h->running > 0) {
        // The function being run may release its own handle. Deleting it now would pull the call
        // object from under callFunction, so it is only flagged: new calls are refused and
        // RunningCall deletes it.
        h->released = true;
        return;
    }
    deleteInterpreterFunction(h);
}

} // namespace

void deleteInterpreterFunction(InterpreterFunctionHandle* h) {
    // The entry leaves the package's set before the memory goes, so forgetScope and release never
    // meet a dead handle. The package is null once it has been released.
    if (h->package != nullptr) h->package->interpreterFunctions().erase(h);
    delete h;
}

std::unique_ptr<QF4dl::Interpreter> makeInterpreterTable(DynPackage& owner) {
    // The entries are set by position and must follow the member order of the public struct. The
    // compiler catches a swap only where the signatures differ: getNode and insertNode, which
    // share one, could change places unnoticed. After them come the owner, which package() casts
    // back, and two data words that start as null.
    auto table = std::make_unique<QF4dl::Interpreter>();
    *table = QF4dl::Interpreter{
        createFunction0,
        createFunction1,
        createFunction2,
        createFunction3,
        createFunction4,
        createFunctionN,
        createVariable,
        error,
        returnString,
        returnBoolean,
        returnInt,
        returnDouble,
        createNode,
        getValue,
        getIntValue,
        getDoubleValue,
        getBooleanValue,
        getExternalValue,
        setValue,
        setExternalValue,
        setIntValue,
        setDoubleValue,
        setBooleanValue,
        getNode,
        insertNode,
        clearNode,
        getArraySize,
        getArrayKeys,
        getArrayValues,
        getItemFromKey,
        getItemFromPosition,
        getItemKey,
        pushItem,
        insertItem,
        createInterpreterFunction,
        callInterpreterFunction0,
        callInterpreterFunction1,
        callInterpreterFunction2,
        callInterpreterFunction3,
        callInterpreterFunction4,
        releaseInterpreterFunction,
        reinterpret_cast<QF4dl::Package*>(&owner),
        nullptr,
        nullptr,
    };
    return table;
}

// Modules are compiled against this layout and reach entries by offset. 41 function pointers and 3
// data words make 44, or 352 bytes with 8-byte pointers.
static_assert(sizeof(QF4dl::Interpreter) == 44 * sizeof(void*), "the table is 44 words");
static_assert(sizeof(QF4dl::InterpreterArgument) == 2 * sizeof(void*), "an argument is a flag and a pointer");
// With 8-byte pointers package lies at byte 328. An entry added before it would shift the data
// words for modules that are already built.
static_assert(offsetof(QF4dl::Interpreter, package) == 41 * sizeof(void*),
              "data words follow the 41 entries");

} // namespace Quarnefold

// The rows of the parse-tree built-ins. Most derive everything from their
// runtime function; the others resolve their variables themselves: the
// iterator parameters (an index variable first, else a node created on
// demand), the existence test (which never warns) and the nodes that a
// function creates when they are missing.
#include "KXRuntime.h"
#include "commands/Builtin.h"
#include "commands/ExprScriptVariable.h"
#include "commands/GrfCommand.h"
#include "commands/VariableLookup.h"
#include "core/node/DtaScriptVariable.h"
#include "runtime/IteratorQueries.h"
#include "runtime/TreeTables.h"

namespace Quarnefold {

namespace {

// An iterator parameter: the iterator variable of that name seen from the
// visibility, followed through references only; else the variable itself,
// created when missing. A target that already is an iterator is therefore
// replaced as a whole, not turned into one through its current item.
DtaScriptVariable* iteratorArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument) {
    const ExprScriptVariable* variable = argument.asVariable();
    if (variable == nullptr) return nullptr;
    if (variable->isPlain())
        if (DtaScriptVariable* iterator = visibility.getIteratorVariable(variable->getNameId()))
            return iterator;
    return insertVariable(visibility, *variable);
}

DtaScriptVariable* existingArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument) {
    const ExprScriptVariable* variable = argument.asVariable();
    return variable ? getExistingVariable(visibility, *variable) : nullptr;
}

void appendBool(std::string& out, bool value) {
    if (value) out += "true";
}

template <IteratorQuery query>
void ask(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string& out) {
    const ExprScriptVariable* variable = arguments[0]->asVariable();
    // A path interns its name when it is parsed: its id is that of its text.
    if (variable)
        askIterator(query, visibility, variable->getNameId(), variable->getName(), out);
    else
        askIterator(query, visibility, arguments[0]->toString(), out);
}

template <bool (*make)(DtaScriptVariable*, DtaScriptVariable*)>
void iteratorMaker(DtaScriptVariable& visibility, Builtin::Arguments arguments, std::string& out) {
    DtaScriptVariable* iterator = iteratorArgument(visibility, *arguments[0]);
    appendBool(out, make(iterator, existingArgument(visibility, *arguments[1])));
}

// The functions whose nodes are created when missing.
double increment(DtaScriptVariable& node) {
    return KXRuntime::increment(&node);
}
double decrement(DtaScriptVariable& node) {
    return KXRuntime::decrement(&node);
}
int getVariableAttributes(DtaScriptVariable* node, DtaScriptVariable& list) {
    return KXRuntime::getVariableAttributes(node, &list);
}
int sortArray(DtaScriptVariable& node) {
    return KXRuntime::sortArray(&node);
}
// The tree of a tree file is created when missing; "project" when left out.
// `null` is refused by the save and read into the root by the load.
int saveProject(const std::string& file, DtaNodeOrNull node) {
    return KXRuntime::saveProject(file, node.node);
}
int loadProject(const std::string& file, DtaNodeOrNull node) {
    return KXRuntime::loadProject(file, node.node);
}

const Builtin functionRows[] = {
    row("existVariable", {PARAMETER_NODE}, CPP_RESULT_BOOL,
        [](DtaScriptVariable& v, Builtin::Arguments a, std::string& out) {
            // Translated code and modules hand over the node itself, resolved
            // already: it exists when there is one.
            if (const ExprScriptResolvedVariable* resolved = a[0]->asResolvedVariable()) {
                appendBool(out, resolved->getNode() != nullptr);
                return;
            }
            const ExprScriptVariable* variable = a[0]->asVariable();
            appendBool(out, variable && getExistingVariableNoWarning(v, *variable) != nullptr);
        })
        .calledAs("n"),
    function<&KXRuntime::equalTrees>("equalTrees"),
    function<&KXRuntime::findElement>("findElement").receiverAt(1),
    function<&KXRuntime::getArraySize>("getArraySize"),
    function<&getVariableAttributes>("getVariableAttributes"),
    function<&KXRuntime::isEmpty>("isEmpty"),
    function<&KXRuntime::findFirstSubstringIntoKeys>("findFirstSubstringIntoKeys"),
    function<&KXRuntime::findNextSubstringIntoKeys>("findNextSubstringIntoKeys"),
    function<&increment>("increment"),
    function<&decrement>("decrement"),
    row("createIterator", {PARAMETER_ITERATOR, PARAMETER_NODE}, CPP_RESULT_BOOL,
        &iteratorMaker<&KXRuntime::createIterator>)
        .calledAs("Nn"),
    row("createReverseIterator", {PARAMETER_ITERATOR, PARAMETER_NODE}, CPP_RESULT_BOOL,
        &iteratorMaker<&KXRuntime::createReverseIterator>)
        .calledAs("Nn"),
    row("duplicateIterator", {PARAMETER_ITERATOR, PARAMETER_NODE}, CPP_RESULT_BOOL,
        [](DtaScriptVariable& v, Builtin::Arguments a, std::string& out) {
            DtaScriptVariable* source = iteratorArgument(v, *a[0]);
            appendBool(out, KXRuntime::duplicateIterator(source, iteratorArgument(v, *a[1])));
        })
        .calledAs("NN"),
    row("first", {PARAMETER_ITERATOR}, CPP_RESULT_BOOL, &ask<IteratorQuery::first>),
    row("last", {PARAMETER_ITERATOR}, CPP_RESULT_BOOL, &ask<IteratorQuery::last>),
    row("key", {PARAMETER_ITERATOR}, CPP_RESULT_STRING, &ask<IteratorQuery::key>),
    row("index", {PARAMETER_ITERATOR}, CPP_RESULT_INT, &ask<IteratorQuery::index>),
    row("prec", {PARAMETER_ITERATOR}, CPP_RESULT_BOOL, &ask<IteratorQuery::prec>),
    row("next", {PARAMETER_ITERATOR}, CPP_RESULT_BOOL, &ask<IteratorQuery::next>),
};

const Builtin procedureRows[] = {
    procedure<&KXRuntime::clearVariable>("clearVariable"),
    procedure<&KXRuntime::insertElementAt>("insertElementAt"),
    procedure<&KXRuntime::invertArray>("invertArray"),
    procedure<&KXRuntime::removeAllElements>("removeAllElements"),
    procedure<&KXRuntime::removeElement>("removeElement"),
    procedure<&KXRuntime::removeFirstElement>("removeFirstElement"),
    procedure<&KXRuntime::removeLastElement>("removeLastElement"),
    procedure<&KXRuntime::removeRecursive>("removeRecursive"),
    procedure<&KXRuntime::removeVariable>("removeVariable"),
    row("slideNodeContent", {PARAMETER_NODE, PARAMETER_NODE}, CPP_RESULT_UNKNOWN,
        [](DtaScriptVariable& v, Builtin::Arguments a, std::string&) {
            const ExprScriptVariable* destination = a[1]->asVariable();
            if (destination == nullptr)
                throw UtlException(
                    "runtime error: 'slideNodeContent' expects a variable as destination, not " +
                    a[1]->toString());
            KXRuntime::slideNodeContent(existingArgument(v, *a[0]), *destination);
        })
        .calledAs("np"),
    procedure<&sortArray>("sortArray"),
    procedure<&saveProject>("saveProject").withDefault(1, "project"),
    procedure<&loadProject>("loadProject").withDefault(1, "project"),
    procedure<&KXRuntime::saveProjectTypes>("saveProjectTypes"),
};

} // namespace

std::span<const Builtin> treeFunctions() {
    return functionRows;
}

std::span<const Builtin> treeProcedures() {
    return procedureRows;
}

} // namespace Quarnefold

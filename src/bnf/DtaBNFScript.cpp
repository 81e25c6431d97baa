// Reading a grammar: the script level (rules, hooks, declarations and the
// script directives) and the rule headers. The element grammar of rule
// bodies is in BNFElementReader.cpp, the runs in BNFParseExecution.cpp.
#include "bnf/DtaBNFScript.h"

#include "bnf/BNFTransformRules.h"
#include "bnf/Clauses.h"
#include "bnf/Composites.h"
#include "bnf/IgnoreModeReader.h"
#include "bnf/StepHooks.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "core/context/Tracing.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

namespace {

/// Parses an expression whose free variable is never declared.
class NoUndeclaredWarning {
public:
    // Saves the static flag and clears it. The old value comes back in the destructor, also when
    // the parsing in between throws, so objects of this class can be nested.
    NoUndeclaredWarning() : saved_(DtaScript::warnUndeclaredVariables) {
        DtaScript::warnUndeclaredVariables = false;
    }
    ~NoUndeclaredWarning() { DtaScript::warnUndeclaredVariables = saved_; }
    NoUndeclaredWarning(const NoUndeclaredWarning&) = delete;
    NoUndeclaredWarning& operator=(const NoUndeclaredWarning&) = delete;

private:
    bool saved_;
};

} // namespace

// The constructors and the destructor have to stay in this source file: members such as clauses_
// and transformRules_ are unique_ptr to classes that the header only forward-declares, and
// destroying them needs the full types included here.
DtaBNFScript::DtaBNFScript(GrfBlock* parent) : DtaPatternScript(parent, true) {}

DtaBNFScript::DtaBNFScript(EXECUTE_FUNCTION* compiledBody) : DtaPatternScript(compiledBody, true) {}

DtaBNFScript::~DtaBNFScript() {
    // The root block's entry call points into the clauses: it goes first.
    getBlock().clear();
    // ignoreClauses_ and productionRules_ hold plain pointers to clauses that clauses_ owns, so
    // both maps are emptied before the clauses are freed. scopeLinks_ goes last because directives
    // inside the clauses may still name one of those blocks as their parent.
    ignoreClauses_.clear();
    productionRules_.clear();
    clauses_.clear();
    scopeLinks_.clear();
}

void DtaBNFScript::traceEngine() {
    if (getFilenamePtr() != nullptr)
        traceLine(std::string("Extended-BNF script \"") + getFilenamePtr() + "\":");
    else
        traceLine("Extended-BNF script (no filename):");
    traceInternalEngine();
}

void DtaBNFScript::traceInternalEngine() {
    // This is the number of distinct rule names, not of clauses: a plain rule A and its
    // instantiation A<"x"> share one map entry and count as one.
    traceLine("\tNumber of production rules = " + std::to_string(productionRules_.size()));
    // During a parse, the mode in force where the trace is asked for.
    const BNFParseState* run = grammar_.run();
    // A running parse has its own ignore mode and clause, which can differ from the settings in
    // grammar_ that it started from. Mode and clause must be taken from the same source, or the
    // lines below would describe a mixture of the two.
    int ignoreMode = run != nullptr ? run->ignoreMode : grammar_.ignoreMode;
    const GrfCommand* ignoreClause = run != nullptr ? run->ignoreClause : grammar_.ignoreClause;
    // The order of the tests matters. IGNORE_NONE reports OFF even if a clause is set, and a
    // clause is reported in preference to the name of the mode.
    if (ignoreMode == IGNORE_NONE) {
        traceLine("\tignore insignificant chars = OFF");
    } else if (ignoreClause != nullptr) {
        traceLine("\tignore insignificant chars = clause '#ignore'");
    } else {
        traceLine("\tignore insignificant chars = " + ignoreModeToString(ignoreMode));
    }
    if (noCase_) traceLine("\tignore case = ON");
    if (!ignoreClauses_.empty()) {
        traceText("\tignore clauses: ");
        bool first = true;
        for (const auto& entry : ignoreClauses_) {
            traceText((first ? "" : ", ") + entry.first);
            first = false;
        }
        traceLine("");
    }
    // Unlike the ignore mode above, these flags are read from the settings that runs start with,
    // even while a parse is in progress.
    if (grammar_.trace) traceLine("\ttrace = ON");
    if (grammar_.implicitCopy) traceLine("\timplicitCopy = ON");
    if (implicitCopyFunction_ != nullptr)
        traceLine("\timplicitCopy function = " + implicitCopyFunction_->toString());
    DtaScript::traceInternalEngine();
}

// The result is sorted by rule name, because the map is, and by creation within a name. Overloads
// are absent: declareClause hands them to the clause that they overload and does not list them.
std::vector<const BNFClause*> DtaBNFScript::getAllClauses() const {
    std::vector<const BNFClause*> all;
    for (const auto& [name, list] : productionRules_)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

// The keys are the full names that parseBNFPreprocessorDirective stores, "#ignore" or
// "#ignore[key]". The lookup happens while the grammar is read, so an ignore clause is found only
// after its definition has been read to the end; before that the answer is null.
GrfCommand* DtaBNFScript::findIgnoreClause(const std::string& key) const {
    auto found = ignoreClauses_.find(key);
    return found != ignoreClauses_.end() ? found->second : nullptr;
}

// The returned pointer stays valid while clauses_ grows, since the vector moves the unique_ptr
// objects and not the clauses. The maps and the directives can therefore keep plain pointers to
// it.
BNFClause* DtaBNFScript::ownClause(std::unique_ptr<BNFClause> clause) {
    clauses_.push_back(std::move(clause));
    return clauses_.back().get();
}

// --- the top level ------------------------------------------------------------------

void DtaBNFScript::parseInstruction(UtlTextStream& stream, GrfBlock& block) {
    // While a function or a hook is being read, CommonScriptScope has cleared the flag and
    // instructions arriving here are ordinary statements. With the flag set, each instruction is a
    // directive, a declaration, a hook or a rule.
    if (!parsingRules_) return DtaScript::parseInstruction(stream, block);
    checkNesting(stream);
    skip(stream);
    // The position is taken before a possible '#', so a clause defined by a directive such as
    // #ignore is recorded as starting at its '#'.
    int start = stream.getInputLocation();
    if (stream.readIfEqualToChar('#')) {
        skip(stream);
        std::string word;
        if (!stream.readIdentifier(word)) fail(stream, "directive name expected");
        parseBNFPreprocessorDirective(start, "#" + word, stream, block);
        return;
    }
    std::string identifier;
    if (!stream.readIdentifier(identifier))
        fail(stream, "identifier expected: name of a BNF clause or 'function' or 'declare'");
    // These words, like the four hook names below, are tested before rule names, so no rule can be
    // defined under them at this level.
    if (identifier == "function" || identifier == "external" || identifier == "declare") {
        skip(stream);
        // Only looks ahead: the keyword must be followed by a name, but that name belongs to the
        // parser called below, so the stream is set back to its start.
        int location = stream.getInputLocation();
        std::string next;
        if (!stream.readIdentifier(next))
            throw UtlException("syntax error after keyword '" + identifier + "'");
        stream.setInputLocation(location);
        // The body of a function comes back through parseInstruction and must be read as
        // statements. The scope object restores the flag on return and on an exception alike;
        // without it, the first statement of the body would be taken for a rule.
        CommonScriptScope common(parsingRules_);
        if (identifier == "function") {
            parseFunction(block, stream, false);
        } else if (identifier == "external") {
            parseExternal(block, stream);
        } else {
            parseDeclare(block, stream);
        }
        return;
    }
    if (identifier == "readonlyHook" || identifier == "writefileHook") {
        CommonScriptScope common(parsingRules_);
        // The qualified name is required. This class declares a parseHook of its own with another
        // parameter order, which hides the inherited one.
        DtaScript::parseHook(block, stream, identifier == "writefileHook");
        return;
    }
    if (identifier == "stepintoHook" || identifier == "stepoutHook") {
        CommonScriptScope common(parsingRules_);
        parseHook(stream, block, identifier == "stepoutHook");
        return;
    }
    parseClauseDefinition(stream, block, start, identifier, false);
}

// The explicit call to DtaScript bypasses any version of this method in DtaPatternScript, as
// parseCallOrAssignment below does for its own.
void DtaBNFScript::parseNonWordInstruction(UtlTextStream& stream, GrfBlock& block) {
    DtaScript::parseNonWordInstruction(stream, block);
}

void DtaBNFScript::parseCallOrAssignment(const std::string& identifier, UtlTextStream& stream,
                                         GrfBlock& block) {
    DtaScript::parseCallOrAssignment(identifier, stream, block);
}

void DtaBNFScript::parseInputProcedure(const std::string& name, GrfBlock& block, UtlTextStream& stream,
                                       MethodCaller& methodCaller) {
    const Builtin* row = GrfPredefinedProcedure::findProcedure(name);
    if (row == nullptr) fail(stream, "procedure '" + name + "' is not available in this build");
    parseProcedureCall(*row, block, stream, methodCaller);
}

DtaScript* DtaBNFScript::getTargetLanguageParser() {
    // The project raises when the language has no such script.
    DtaScript* parser = DtaGlobalProject::getInstance().getTargetLanguageBNFScript();
    if (parser == nullptr) {
        const std::string& language = getTargetLanguage();
        throw UtlException("compiling a BNF script in " + language + " requires \"($QUARNEFOLD_HOME)/" +
                           language + "/default-scripts/" + language + "BNFScript.qfp\"");
    }
    return parser;
}

// Reads the header and body of a step hook. The parameter list is fixed in number and order: the
// clause signature by value, the parameters as a node and, for the step-out hook only, the success
// flag by value. The names are free.
void DtaBNFScript::parseHook(UtlTextStream& stream, GrfBlock& block, bool stepout) {
    const char* twice = stepout
                            ? "function 'StepoutHook(<clause_signature>, <parameters>, <success>)' has "
                              "already been defined and can't be implemented twice"
                            : "function 'stepintoHook(<clause_signature>, <parameters>)' has already been "
                              "defined and can't be implemented twice";
    if (stepout ? grammar_.stepoutHook != nullptr : grammar_.stepintoHook != nullptr) fail(stream, twice);
    std::unique_ptr<GrfFunction> made;
    if (stepout) {
        made = std::make_unique<BNFStepoutHook>(&grammar_, &block);
    } else {
        made = std::make_unique<BNFStepintoHook>(&grammar_, &block);
    }
    // The location has to be recorded before the move below, after which made is empty. From then
    // on, the block owns the function and hook is a plain pointer to it.
    recordLocation(*made, stream);
    // A function of that name in this grammar, or a hook of a grammar that
    // this one is written inside, which it hides.
    GrfFunction* hook = block.insertFunction(std::move(made), &getBlock());
    // A null answer means that the function could not be added because of an earlier one, so it is
    // reported with the same message as a hook already known to grammar_.
    if (hook == nullptr) fail(stream, twice);
    expect(stream, '(', "syntax error: '(' expected");
    skip(stream);
    std::string name;
    if (!stream.readIdentifier(name))
        fail(stream, "syntax error: argument name expected for <clause_signature>");
    hook->addParameter(name, PARAMETER_VALUE);
    expect(stream, ',', "syntax error: ',' expected");
    skip(stream);
    if (!stream.readIdentifier(name)) fail(stream, "syntax error: argument name expected for <parameters>");
    hook->addParameter(name, PARAMETER_NODE);
    if (stepout) {
        expect(stream, ',', "syntax error: ',' expected");
        skip(stream);
        if (!stream.readIdentifier(name)) fail(stream, "syntax error: argument name expected for <success>");
        hook->addParameter(name, PARAMETER_VALUE);
    }
    expect(stream, ')', "syntax error: ')' expected");
    // The scope covers the parsing of the body only. The parameters were added to the hook first,
    // so that the body can refer to them.
    FunctionScope scope(*this, hook->getName(), "", false);
    hook->setImplemented(true);
    parseBlock(stream, *hook);
}

// --- rule definitions ------------------------------------------------------------------

BNFClause* DtaBNFScript::parseClauseDefinition(UtlTextStream& stream, GrfBlock& block, int startLocation,
                                               const std::string& name, bool overload) {
    checkNesting(stream);
    // Runs while the stream still stands behind the rule name, before the template key, the
    // parameters or the body have been read.
    if (!transformRules_.empty()) applyTransformRules(stream, block, startLocation, name);
    std::string key;
    bool generic = false;
    if (accept(stream, '<')) {
        skip(stream);
        std::string word;
        // A quoted string or the word true gives a fixed key. The word false leaves the key empty,
        // so A<false> is the same clause as plain A. Any other identifier makes the clause
        // generic: in A<T>, key is "T" and generic is true, and T becomes a local variable of the
        // rule further down.
        if (stream.readPythonString(key)) {
        } else if (stream.readIdentifier(word)) {
            if (word == "true") {
                key = "true";
            } else if (word != "false") {
                key = word;
                generic = true;
            }
        } else {
            fail(stream, "template key expected for clause '" + name + "'");
        }
        expect(stream, '>', "'>' to end the template key '" + key + "' for clause '" + name + "'");
    }
    std::vector<std::string> names;
    std::vector<int> types;
    if (accept(stream, '(')) {
        do {
            skip(stream);
            std::string parameter;
            if (!stream.readIdentifier(parameter))
                fail(stream, "parameter expected while parsing a BNF clause for declaration");
            // The rule name is reserved, because a rule with a return type gets a local variable
            // of that name to hold its result.
            if (parameter == name)
                fail(stream, "the parameter '" + parameter + "' cannot hold the same name as the BNF rule");
            expect(stream, ':',
                   "':' expected after parameter '" + parameter +
                       "' while parsing a BNF clause for declaration");
            skip(stream);
            std::string type;
            if (!stream.readIdentifier(type))
                fail(stream, "parameter type expected for '" + parameter +
                                 "' while parsing a BNF clause for declaration");
            int typeWord = PARAMETER_VALUE;
            if (type == "value") {
                typeWord = PARAMETER_VALUE;
            } else if (type == "node") {
                typeWord = PARAMETER_NODE;
            } else if (type == "reference") {
                typeWord = PARAMETER_REFERENCE;
            } else if (type == "variable") {
                // The old word is still accepted and treated exactly as node. The message is
                // traced only when addWarning answers 1, so other answers leave it out.
                typeWord = PARAMETER_NODE;
                const std::string warning = "warning! parameter type 'variable' is obsolete since version "
                                            "3.8.7 -> replace it by 'node'";
                if (DtaGlobalProject::getInstance().addWarning(warning) == 1)
                    traceLine(stream.getLocationPrefix(false) + warning);
            } else {
                fail(stream, "unknown type '" + type + "' for parameter '" + parameter +
                                 "' while parsing a BNF clause for declaration");
            }
            // A class reference may follow the type word, so the type that is stored is the one
            // this call gives back. names and types are filled together and must stay parallel:
            // declareClause indexes both with the same i.
            typeWord = parseClassReference(block, stream, typeWord);
            names.push_back(parameter);
            types.push_back(typeWord);
        } while (accept(stream, ','));
        expect(stream, ')', "')' expected while parsing a BNF clause declaration");
    }
    // This takes the first ':' both of "::=" and of a return type. In "A ::= ..." the next
    // characters are ":=" and the header is done. In "A : list ::= ..." they are not, and the
    // branch below reads the type.
    expect(stream, ':', "'::=' or ':' expected after parsing a BNF clause declaration");
    int returnType = NO_CLAUSE_RETURN_TYPE;
    int ignoreMode = IGNORE_UNDEFINED;
    GrfCommand* ignoreClause = nullptr;
    const std::string assignExpected = "'::=' expected after parsing a BNF clause declaration";
    if (stream.readIfEqualToChar(':')) {
        if (!stream.readIfEqualToChar('=')) fail(stream, assignExpected);
    } else {
        bool done = false;
        skip(stream);
        int location = stream.getInputLocation();
        std::string type;
        if (stream.readIdentifier(type)) {
            if (type == "list") {
                returnType = LIST_CLAUSE_RETURN_TYPE;
            } else if (type == "node") {
                returnType = NODE_CLAUSE_RETURN_TYPE;
            } else if (type == "value") {
                returnType = VALUE_CLAUSE_RETURN_TYPE;
            } else {
                fail(stream, "'list' or 'node' expected instead of '" + type +
                                 "', while parsing return type of a BNF clause for declaration");
            }
            skip(stream);
            // "::=" must be tried before a single ':', which would otherwise consume its first
            // character. The single ':' leads to an ignore mode, as in "A : list : #ignore ::=",
            // while "A : list ::=" sets done and skips that part.
            if (stream.readIfEqualTo("::=")) {
                done = true;
            } else if (!stream.readIfEqualToChar(':')) {
                fail(stream, assignExpected);
            }
        } else {
            stream.setInputLocation(location);
        }
        if (!done) {
            skip(stream);
            if (stream.readIfEqualToChar('#')) {
                if (stream.readIfEqualToChar('!')) {
                    if (!stream.readIfEqualToIdentifier("ignore"))
                        fail(stream, "'#!ignore' expected as preprocessing of a BNF clause");
                    // IGNORE_NONE is an explicit choice and differs from IGNORE_UNDEFINED, the
                    // initial value. Only the latter means that the header says nothing, in which
                    // case no BNFIgnore is built below.
                    ignoreMode = IGNORE_NONE;
                } else if (stream.readIfEqualToIdentifier("ignore")) {
                    ignoreMode = parseIgnoreMode(
                        stream, [this](const std::string& k) { return findIgnoreClause(k); }, ignoreClause);
                } else {
                    fail(stream, "'::=' or ':' or '#ignore' expected after parsing a BNF clause declaration");
                }
            }
            skip(stream);
            if (!stream.readIfEqualTo("::=")) fail(stream, assignExpected);
        }
    }
    BNFClause* clause = declareClause(stream, block, name, key, generic, returnType, names, types, overload);
    // A clause without commands is one that was only announced, by an earlier call or as the plain
    // counterpart of a keyed rule, and this definition fills it. An overload is a new object and
    // therefore passes this test.
    if (clause->getCommandCount() > 0)
        fail(stream, "clause '" + clause->getSignature() + "' has already been described");
    // A rule stands where its definition begins, as a function at its header.
    const int bodyLocation = stream.getInputLocation();
    stream.setInputLocation(startLocation);
    recordLocation(*clause, stream);
    // recordLocation works from the current position of the stream, so the stream was moved back
    // for it. Without this return to the body, the header would be read again as rule elements.
    stream.setInputLocation(bodyLocation);
    // The result variable carries the name of the rule: a node for list and node, a value for
    // value. A rule without a return type gets none.
    if (returnType == LIST_CLAUSE_RETURN_TYPE || returnType == NODE_CLAUSE_RETURN_TYPE) {
        clause->addLocalVariable(name, PARAMETER_NODE);
    } else if (returnType == VALUE_CLAUSE_RETURN_TYPE) {
        clause->addLocalVariable(name, PARAMETER_VALUE);
    }
    if (generic) clause->addLocalVariable(key, PARAMETER_VALUE);
    GrfBlock* body = clause;
    // A mode given in the header is stored on the clause and also becomes a BNFIgnore command
    // inside it. body then points to that command, so the alternatives are placed within it and
    // not directly in the clause.
    if (ignoreMode != IGNORE_UNDEFINED) {
        clause->setIgnoreMode(ignoreMode, ignoreClause);
        body = &append(*clause, std::make_unique<BNFIgnore>(&grammar_, clause, ignoreMode, ignoreClause),
                       stream);
    }
    parseBNFAlternatives(stream, *clause, *body, noCase_, nullptr);
    expect(stream, ';', "';' expected at the end of a BNF clause definition");
    return clause;
}

// Finds or creates the clause for a header and returns it without a body. It first checks the
// parameters against the clauses already listed under the name, then looks for the same template
// key, and creates something new only if none matches.
BNFClause* DtaBNFScript::declareClause(UtlTextStream& stream, GrfBlock& block, const std::string& name,
                                       const std::string& templateKey, bool genericKey, int returnType,
                                       const std::vector<std::string>& parameterNames,
                                       const std::vector<int>& parameterTypes, bool overload) {
    // The reference survives the recursive call below, since references to map elements stay valid
    // when entries are added.
    std::list<BNFClause*>& listed = productionRules_[name];
    for (BNFClause* clause : listed) {
        int given = static_cast<int>(parameterNames.size());
        if (given > clause->getParameterCount())
            fail(stream, "too many parameters passed to the non-terminal '" + name + "'");
        for (int i = 0; i < given; ++i) {
            const std::string& known = clause->getParameterName(i);
            // An empty name marks a parameter that has not been described yet; the definition
            // supplies its name and type. Once named, it binds later headers: after A(n : node), a
            // header A<"k">(m : node) fails because m is not n.
            if (known.empty()) {
                clause->setParameter(i, parameterNames[static_cast<std::size_t>(i)],
                                     parameterTypes[static_cast<std::size_t>(i)]);
            } else if (known != parameterNames[static_cast<std::size_t>(i)]) {
                fail(stream, "parameter '" + parameterNames[static_cast<std::size_t>(i)] +
                                 "' must be called '" + known + "' into BNF clause declaration");
            }
        }
        // A shorter header is accepted only if the clause has received parameters through
        // #parameters, which the author of the rule does not write out.
        if (given < clause->getParameterCount() && !clause->hasPropagatedParameters())
            fail(stream, "not enough parameters passed to the non-terminal '" + name + "'");
    }
    for (BNFClause* clause : listed) {
        // Both parts identify a clause: A<"T"> and A<T> have the same key text, and only
        // genericKey tells them apart.
        if (clause->getTemplateKey() != templateKey || clause->isGeneric() != genericKey) continue;
        // The overload is owned by the clause that it replaces, not by clauses_, and is not added
        // to productionRules_. Lookups by name therefore still find the older clause.
        if (overload) {
            auto newer = std::make_unique<BNFClause>(&grammar_, &block, name, templateKey, genericKey,
                                                     parameterNames, parameterTypes);
            BNFClause* made = newer.get();
            made->setReturnType(returnType);
            // The new body starts with the ignore mode of the older clause. If its own header
            // gives a mode, parseClauseDefinition sets that one afterwards.
            if (clause->getIgnoreMode() != IGNORE_UNDEFINED)
                made->setIgnoreMode(clause->getIgnoreMode(), clause->getIgnoreClause());
            clause->addOverload(std::move(newer));
            return made;
        }
        clause->setReturnType(returnType);
        return clause;
    }
    if (overload) fail(stream, "cannot overload a clause that doesn't exist yet!");
    BNFClause* mainClause = nullptr;
    // A keyed clause needs a plain one beside it, because calls are bound to the plain clause. If
    // A<"x"> is the first rule of a script, the recursion creates A and makes it the entry; A<"x">
    // then finds a command in the root block and adds no second entry. The list for A ends as A,
    // A<"x">.
    if (!templateKey.empty()) {
        mainClause =
            declareClause(stream, block, name, "", false, returnType, parameterNames, parameterTypes, false);
    }
    BNFClause* clause = ownClause(std::make_unique<BNFClause>(&grammar_, &block, name, templateKey,
                                                              genericKey, parameterNames, parameterTypes));
    // Names beginning with '#' are ignore clauses and cannot become the entry. A rule that an
    // earlier call had already created returns from the loop above and does not reach this point
    // either.
    if (name[0] != '#' && getBlock().getCommandCount() == 0) {
        // The first rule created by a definition is the entry of the parse.
        clause->setIgnoreMode(IGNORE_NONE, nullptr);
        auto& entry =
            append(getBlock(), std::make_unique<BNFRootClauseCall>(&grammar_, &getBlock(), noCase_), stream);
        entry.setClause(clause);
    }
    if (mainClause != nullptr) clause->registerTemplateInstantiation(mainClause);
    productionRules_[name].push_back(clause);
    clause->setReturnType(returnType);
    return clause;
}

// Returns the plain clause for a call, creating it if the name is unknown, so that rules may be
// called before they are defined. A clause made here has as many parameters as the call has
// arguments, and declareClause completes it later.
BNFClause* DtaBNFScript::getClauseForCall(UtlTextStream& stream, GrfBlock& block, const std::string& name,
                                          int argumentCount) {
    std::list<BNFClause*>& listed = productionRules_[name];
    BNFClause* found = nullptr;
    for (BNFClause* clause : listed) {
        if (clause->getParameterCount() < argumentCount)
            fail(stream, "too many parameters passed to the non-terminal '" + name + "'");
        if (clause->getParameterCount() > argumentCount && !clause->hasPropagatedParameters())
            fail(stream, "not enough parameters passed to the non-terminal '" + name + "'");
        // The loop goes on after the first plain clause is found, so that the argument count is
        // checked against every clause of the name, including the keyed ones.
        if (found == nullptr && clause->getTemplateKey().empty()) found = clause;
    }
    if (found != nullptr) return found;
    found = ownClause(std::make_unique<BNFClause>(&grammar_, &block, name, argumentCount));
    listed.push_back(found);
    return found;
}

BNFClauseCall* DtaBNFScript::parseClauseCall(UtlTextStream& stream, GrfBlock& block, const std::string& name,
                                             bool continueMode, bool noCase) {
    auto& call =
        append(block, std::make_unique<BNFClauseCall>(&grammar_, &block, continueMode, noCase), stream);
    // Looks past blanks for a template key. If there is none, the stream returns to just behind
    // the name, so the code that reads on sees the text unchanged. The same is done for the
    // argument list.
    int location = stream.getInputLocation();
    skip(stream);
    if (stream.readIfEqualToChar('<')) {
        // The key of a call is an expression, not only a constant. It is stored in the call and
        // plays no part in choosing the clause here.
        call.setTemplateKey(parseStringConcatenation(block, stream));
        expect(stream, '>', "'>' expected to end the template expression of clause call '" + name + "'");
    } else {
        stream.setInputLocation(location);
    }
    int count = 0;
    location = stream.getInputLocation();
    skip(stream);
    if (stream.readIfEqualToChar('(')) {
        if (!accept(stream, ')')) {
            do {
                call.addArgument(parseExpression(block, stream));
                ++count;
            } while (accept(stream, ','));
            expect(stream, ')', "')' expected");
        }
    } else {
        stream.setInputLocation(location);
    }
    // The clause can be looked up only now, since the number of arguments takes part in the check:
    // A(x, y) gives 2, while A and A() both give 0.
    call.setClause(getClauseForCall(stream, block, name, count));
    return &call;
}

// Reads the target of a binding. A leading identifier is registered as a local node variable of
// the block before its path is parsed, so the script need not declare it beforehand.
std::unique_ptr<ExprScriptVariable> DtaBNFScript::parseBNFVariable(GrfBlock& block, UtlTextStream& stream) {
    skip(stream);
    std::string identifier;
    std::unique_ptr<ExprScriptVariable> start;
    int location = stream.getInputLocation();
    if (stream.readIdentifier(identifier)) {
        // Only a name followed by a path or nothing is a variable: a
        // keyword-like call is read by the variable parser itself.
        block.addBNFLocalVariable(identifier, PARAMETER_NODE);
        start = std::make_unique<ExprScriptVariable>(identifier);
    } else {
        stream.setInputLocation(location);
    }
    return parseVariableExpression(block, stream, std::move(start));
}

// --- script directives ---------------------------------------------------------------------

void DtaBNFScript::parsePreprocessorDirective(const std::string& directive, UtlTextStream& stream,
                                              GrfBlock& block) {
    if (directive == "#applyBNFRule") return parseApplyBNFRule(stream, block);
    DtaPatternScript::parsePreprocessorDirective(directive, stream, block);
}

void DtaBNFScript::parseApplyBNFRule(UtlTextStream& stream, GrfBlock& block) {
    skip(stream);
    std::string name;
    if (!stream.readIdentifier(name))
        fail(stream, "the directive #applyBNFRule should be followed by a non-terminal");
    // The call is appended to the block before the suffix is read. The suffix can then add
    // constants that the result must match or a variable to receive it, and both are set on that
    // same call.
    BNFClauseCall* call = parseClauseCall(stream, block, name, false, noCase_);
    std::vector<std::string> constants;
    bool concatenate = false;
    std::unique_ptr<ExprScriptVariable> variable =
        parseBNFSuffix(stream, block, constants, concatenate, true);
    if (!constants.empty()) call->setConstants(std::move(constants));
    if (variable != nullptr)
        call->setVariableToAssign(std::move(variable), concatenate, "", NO_CLAUSE_RETURN_TYPE);
    expect(stream, ';', "syntax error, ';' expected to close the directive #applyBNFRule");
}

// Handles the directives at rule level. Those that define a clause pass startLocation on to
// parseClauseDefinition; #noCase, #trace, #matching and #buildAST read no closing ';'.
void DtaBNFScript::parseBNFPreprocessorDirective(int startLocation, const std::string& directive,
                                                 UtlTextStream& stream, GrfBlock& block) {
    if (directive == "#ignore") {
        std::string name = "#ignore";
        if (accept(stream, '[')) {
            skip(stream);
            std::string key;
            if (!stream.readPythonString(key)) fail(stream, "syntax error, constant string expected");
            expect(stream, ']', "syntax error, ']' expected");
            // An empty key falls back to the plain "#ignore", so #ignore[""] and #ignore define
            // the same clause. With the key "x", the name is "#ignore[x]".
            if (!key.empty()) name = "#ignore[" + key + "]";
        }
        BNFClause* clause = parseClauseDefinition(stream, block, startLocation, name, false);
        if (clause->getParameterCount() > 0) fail(stream, "clause '#ignore' doesn't accept parameters");
        ignoreClauses_[name] = clause;
        return;
    }
    if (directive == "#noCase") {
        // The flag is handed to the element parser as each rule is read, so it affects the rules
        // that follow the directive and not the bodies already built.
        noCase_ = true;
        return;
    }
    if (directive == "#trace") {
        grammar_.trace = true;
        return;
    }
    if (directive == "#matching" || directive == "#buildAST") {
        expect(stream, '(', "syntax error, '(' expected");
        std::unique_ptr<ExprScriptVariable> variable = parseBNFVariable(block, stream);
        expect(stream, ')', "syntax error, ')' expected");
        (directive == "#matching" ? matchingVariable_ : buildASTVariable_) = std::move(variable);
        return;
    }
    if (directive == "#parameters") return parseParametersDirective(stream, block);
    if (directive == "#transformRules") return parseTransformRules(stream, block);
    if (directive == "#overload") {
        skip(stream);
        std::string name;
        if (stream.readIfEqualToChar('#')) {
            if (stream.readIfEqualToIdentifier("ignore")) name = "#ignore";
        } else if (!stream.readIdentifier(name)) {
            fail(stream, "clause name to overload expected");
        }
        parseClauseDefinition(stream, block, startLocation, name, true);
        return;
    }
    // Being a qualified call, this goes directly to the base class. The #applyBNFRule handled by
    // this class's parsePreprocessorDirective is therefore not recognised by this route.
    DtaPatternScript::parsePreprocessorDirective(directive, stream, block);
}

// Adds parameters to the rules that satisfy a condition. The header has the form quantity(name :
// type, ...) followed by an expression, and quantity is the name by which that expression refers
// to the function being tested.
void DtaBNFScript::parseParametersDirective(UtlTextStream& stream, GrfBlock& block) {
    skip(stream);
    std::string quantity;
    if (!stream.readIdentifier(quantity)) fail(stream, "function quantity expected");
    expect(stream, '(', "'(' expected");
    std::vector<std::string> names;
    std::vector<int> types;
    if (!accept(stream, ')')) {
        do {
            skip(stream);
            std::string parameter;
            if (!stream.readIdentifier(parameter)) fail(stream, "parameter name expected");
            expect(stream, ':', "':' expected after parameter '" + parameter + "'");
            names.push_back(parameter);
            types.push_back(parseParameterType(block, stream));
        } while (accept(stream, ','));
        expect(stream, ')', "')' expected");
    }
    ExprPtr condition;
    {
        // quantity is not declared as a variable anywhere, so parsing the condition would
        // otherwise warn about it. The inner braces limit the silence to this one expression.
        NoUndeclaredWarning quiet;
        condition = parseExpression(block, stream);
    }
    // Only clauses listed at this moment are visited, so rules first created further down get
    // nothing from this directive. The condition is passed by reference and destroyed when the
    // method returns, so a clause must not keep a pointer to it.
    for (auto& [name, list] : productionRules_) {
        for (BNFClause* clause : list)
            clause->propagateParameters(*condition, quantity, names, types);
    }
}

std::unique_ptr<ExprScriptExpression> DtaBNFScript::parseImplicitCopyFunction(GrfBlock& block,
                                                                              UtlTextStream& stream) {
    // No blanks are skipped first: the '(' must follow the directive word directly. Otherwise
    // nothing is consumed and null is returned, meaning that no copy function was given.
    if (!stream.readIfEqualToChar('(')) return nullptr;
    skip(stream);
    std::string name;
    if (!stream.readIdentifier(name)) fail(stream, "function name expected for implicit copy");
    std::string key;
    bool generic = false;
    if (accept(stream, '<')) {
        skip(stream);
        // A string is a fixed template key; an identifier is a generic one, to be resolved as a
        // variable, and generic tells the function lookup which it is.
        if (!stream.readString(key)) {
            if (!stream.readIdentifier(key))
                fail(stream, "template key expected for the function of '#implicitCopy'");
            generic = true;
        }
        expect(stream, '>', "'>' expected");
    }
    expect(stream, ')', "')' expected");
    std::unique_ptr<ExprScriptFunction> call = ExprScriptFunction::create(block, stream, name, key, generic);
    if (call == nullptr) fail(stream, "unknown function '" + name + "'");
    if (call->getArity() != 1)
        fail(stream, "function '" + name + "' should have one and only one value parameter");
    // The only argument is a constant created here. setCopyFunction casts it back to
    // ExprScriptConstant to keep a pointer to it, so another expression class in its place would
    // leave that pointer null.
    call->addParameter(std::make_unique<ExprScriptConstant>(std::string()));
    return call;
}

void DtaBNFScript::setCopyFunction(std::unique_ptr<ExprScriptExpression> function) {
    // Ownership is taken first, since the pointers stored in grammar_ refer to objects inside this
    // expression and must not outlive it.
    implicitCopyFunction_ = std::move(function);
    auto* call = dynamic_cast<ExprScriptFunction*>(implicitCopyFunction_.get());
    // Clears the pointers into the previous function, which the assignment above has just
    // destroyed. When function is null or is not a function call, they stay cleared.
    grammar_.copyFunction = {};
    if (call == nullptr) return;
    grammar_.copyFunction.call = call;
    // Index 0 relies on the call having an argument, which parseImplicitCopyFunction adds. A
    // caller that passes a call built elsewhere must do the same.
    grammar_.copyFunction.argument = dynamic_cast<ExprScriptConstant*>(call->getParameters()[0].get());
}

} // namespace Quarnefold

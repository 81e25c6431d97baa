#include "bnf/Clauses.h"

#include <algorithm>
#include <unordered_map>

#include "KXRuntime.h"
#include "UtlException.h"
#include "bnf/ASTBuilder.h"
#include "bnf/Composites.h"
#include "bnf/Literals.h"
#include "bnf/MatchingAreas.h"
#include "bnf/StepHooks.h"
#include "bnf/TokenReaders.h"
#include "commands/DtaClass.h"
#include "commands/GrfExecutionContext.h"
#include "commands/GrfFunction.h"
#include "commands/LocalFrame.h"
#include "commands/VariableLookup.h"
#include "core/context/ConsoleHandlers.h"
#include "core/context/ShortCuts.h"
#include "core/context/Tracing.h"
#include "core/context/UtlScriptCallStack.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/text/Ascii.h"
#include "core/text/Escapes.h"
#include "platform/Terminal.h"

namespace Quarnefold {

namespace {

const char* parameterTypeText(int typeWord) {
    switch (typeWord & 0xff) {
    case PARAMETER_VALUE:
        return " : value";
    case PARAMETER_NODE:
        return " : node";
    case PARAMETER_ITERATOR:
        return " : iterator";
    case PARAMETER_REFERENCE:
        return " : reference";
    default:
        break;
    }
    throw UtlException("internal error in BNFClause::getSignature(): unhandled parameter type");
}

/// The trace of a clause call: in at construction, out by `leave`; the
/// indentation comes back on every way out.
class CallTrace {
public:
    CallTrace(BNFParseState& run, const std::string& name) : run_(run), name_(name) {
        if (!run.trace) return;
        traceLine(run.traceIndentation + "IN '" + name + "' [" +
                  std::to_string(BNFParseState::input().getInputLocation()) + "]");
        run.traceIndentation += ' ';
        suspendOnKey();
    }
    ~CallTrace() {
        if (run_.trace && !run_.traceIndentation.empty()) run_.traceIndentation.erase(0, 1);
    }
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

    int leave(int code) { return run_.trace ? traceOut(code) : code; }

private:
    int traceOut(int code) {
        if (!run_.traceIndentation.empty()) run_.traceIndentation.erase(0, 1);
        std::string text =
            run_.traceIndentation + "OUT " + (code == BNF_NO_MATCH ? "fail " : "OK ") + "'" + name_ + "'";
        if (code != BNF_NO_MATCH)
            text += " [" + std::to_string(BNFParseState::input().getInputLocation()) + "]";
        traceLine(text);
        run_.traceIndentation += ' ';
        return code;
    }

    /// A key pressed during a trace suspends the parse until a line is
    /// entered. Piped input is the script's, and a console handler may block
    /// in its peek: the keyboard is polled only on a terminal of our own.
    static void suspendOnKey() {
        if (KXExternalHandling::getCurrent() != nullptr || !platform::standardInputIsTerminal()) return;
        if (platform::pollKey() < 0) return;
        UtlTextStream& input = BNFParseState::input();
        traceLine(input.getFileName() + "(" + std::to_string(input.getLineNumber()) +
                  "): trace mode suspended");
        KXRuntime::inputLine(true, "> ");
    }

    BNFParseState& run_;
    const std::string& name_;
};

/// Drops the area of a rule execution that did not succeed, on every way out.
class AreaScope {
public:
    AreaScope(BNFParseState& run, const GrfCommand* rule) : run_(run), index_(run.openArea(rule)) {}
    ~AreaScope() {
        if (index_ < 0) return;
        auto position = static_cast<std::size_t>(index_);
        if (position < run_.areas.size() && run_.areas[position].end < 0) run_.dropAreas(position);
    }
    AreaScope(const AreaScope&) = delete;
    AreaScope& operator=(const AreaScope&) = delete;
    void validate() {
        if (index_ >= 0 && static_cast<std::size_t>(index_) < run_.areas.size() &&
            run_.areas[static_cast<std::size_t>(index_)].end < 0) {
            run_.validateArea(index_);
        }
    }

private:
    BNFParseState& run_;
    int index_;
};

/// The first element of a sequence decides, when it can match only by
/// reading a byte; an element that runs code or may match nothing does not.
bool sequenceFirstBytes(const GrfBlock& block, BNFFirstBytes& first) {
    return block.getCommandCount() > 0 && firstBytesOf(*block.getCommand(0), first);
}

void addBothCases(BNFCharSet& set, int byte) {
    set.add(byte);
    if (byte >= 'a' && byte <= 'z') set.add(byte - 32);
    if (byte >= 'A' && byte <= 'Z') set.add(byte + 32);
}

/// The bytes of a token reader or literal, read after the skip.
bool tokenFirstBytes(const GrfCommand& element, BNFCharSet& set) {
    if (const auto* literal = dynamic_cast<const BNFCharLitteral*>(&element)) {
        if (literal->isContinue()) return false;
        addBothCases(set, literal->getCharacter());
        return true;
    }
    if (const auto* range = dynamic_cast<const BNFCharBoundaries*>(&element)) {
        if (range->isContinue() || range->isNoCase()) return false;
        set.addRange(range->getLow(), range->getHigh());
        return true;
    }
    if (const auto* text = dynamic_cast<const BNFString*>(&element)) {
        if (text->isContinue() || text->getText().empty()) return false;
        addBothCases(set, static_cast<unsigned char>(text->getText()[0]));
        return true;
    }
    if (const auto* reader = dynamic_cast<const BNFReadIdentifier*>(&element)) {
        if (reader->isContinue()) return false;
        for (int c = 0; c < 256; ++c) {
            if (Ascii::isIdentifierStart(static_cast<char>(c))) set.add(c);
        }
        return true;
    }
    if (const auto* reader = dynamic_cast<const BNFReadChar*>(&element)) {
        if (reader->isContinue()) return false;
        set.addRange(0, 255);
        return true;
    }
    if (const auto* reader = dynamic_cast<const BNFReadInteger*>(&element)) {
        if (reader->isContinue()) return false;
        set.add('-');
        set.addRange('0', '9');
        return true;
    }
    if (const auto* reader = dynamic_cast<const BNFReadNumeric*>(&element)) {
        // A sign, a digit, or the point of a number without integral part.
        if (reader->isContinue()) return false;
        set.add('+');
        set.add('-');
        set.add('.');
        set.addRange('0', '9');
        return true;
    }
    if (const auto* reader = dynamic_cast<const BNFReadCString*>(&element)) {
        if (reader->isContinue()) return false;
        set.add('"');
        return true;
    }
    if (const auto* reader = dynamic_cast<const BNFReadCChar*>(&element)) {
        if (reader->isContinue()) return false;
        set.add('\'');
        return true;
    }
    return false;
}

} // namespace

bool firstBytesOf(const GrfCommand& element, BNFFirstBytes& first) {
    first = BNFFirstBytes{};
    first.lastRun = &element;
    if (tokenFirstBytes(element, first.bytes)) return true;
    if (const auto* call = dynamic_cast<const BNFClauseCall*>(&element)) {
        if (!call->isPlain()) return false;
        const BNFFirstBytes* body = call->getClause()->getFirstBytes();
        if (body == nullptr) return false;
        first.bytes = body->bytes;
        // A rule without a mode of its own is entered by a skip; one with a
        // mode skips nothing first, and its body reads where it stands or,
        // without a `#!ignore` around it (the entry rule), after the skip of
        // the mode in force.
        first.atInput = call->getClause()->getIgnoreMode() != IGNORE_UNDEFINED && body->atInput;
        first.calls = 1 + body->calls;
        return true;
    }
    if (const auto* alternatives = dynamic_cast<const BNFDisjunction*>(&element)) {
        // The union says something only when every branch reads its first
        // byte at the same place.
        if (alternatives->getCommandCount() == 0) return false;
        for (int i = 0; i < alternatives->getCommandCount(); ++i) {
            BNFFirstBytes branch;
            if (!firstBytesOf(*alternatives->getCommand(i), branch)) return false;
            if (i > 0 && branch.atInput != first.atInput) return false;
            first.bytes.addAll(branch.bytes);
            first.atInput = branch.atInput;
            first.lastRun = branch.lastRun;
            first.calls = std::max(first.calls, branch.calls);
        }
        return true;
    }
    if (const auto* sequence = dynamic_cast<const BNFConjunction*>(&element))
        return sequenceFirstBytes(*sequence, first);
    if (const auto* copy = dynamic_cast<const BNFTransformationMode*>(&element)) {
        // A copy function installed here would see what the first token skips.
        return copy->getCopyFunction().call == nullptr && sequenceFirstBytes(*copy, first);
    }
    if (const auto* scope = dynamic_cast<const BNFIgnore*>(&element)) {
        // Under `#!ignore` the first token reads where the input stands.
        if (scope->getIgnoreMode() != IGNORE_NONE || !sequenceFirstBytes(*scope, first)) return false;
        first.atInput = true;
        return true;
    }
    if (const auto* repetition = dynamic_cast<const BNFMultiplicity*>(&element)) {
        int min = 0;
        int max = 0;
        repetition->getBoundaries().constantBounds(min, max);
        if (repetition->isContinue() || min < 1 || !sequenceFirstBytes(*repetition, first)) return false;
        // A repetition that binds or checks its text skips before its first
        // iteration.
        if (repetition->getBinding().isSet() || !repetition->getConstants().empty()) first.atInput = false;
        return true;
    }
    return false;
}

bool addFirstBytes(const GrfCommand& element, BNFCharSet& set) {
    BNFFirstBytes first;
    if (!firstBytesOf(element, first)) return false;
    set.addAll(first.bytes);
    return true;
}

const BNFFirstBytes* BNFClause::getFirstBytes() const {
    if (firstFold_ == Fold::Unknown) {
        // A rule reached again while its own set is computed (left
        // recursion) cannot be told.
        firstFold_ = Fold::Computing;
        BNFFirstBytes first;
        bool known = newer_ == nullptr && sequenceFirstBytes(*this, first);
        firstBytes_ = first;
        firstFold_ = known ? Fold::Yes : Fold::No;
    }
    return firstFold_ == Fold::Yes ? &firstBytes_ : nullptr;
}

BNFClause::BNFClause(BNFGrammarState* grammar, GrfBlock* parent, std::string name, std::string templateKey,
                     bool generic, std::vector<std::string> parameterNames, std::vector<int> parameterTypes)
    : GrfBlock(parent), grammar_(grammar), name_(std::move(name)), nameId_(NameTable::intern(name_)),
      frameName_(NameTable::intern("##stack## clause '" + name_ + "'")), templateKey_(std::move(templateKey)),
      generic_(generic), parameterTypes_(std::move(parameterTypes)),
      parameterNames_(std::move(parameterNames)) {
    for (const std::string& parameter : parameterNames_)
        parameterIds_.push_back(NameTable::intern(parameter));
    noteParameterTypes();
}

void BNFClause::noteParameterTypes() {
    referenceParameters_ = std::any_of(parameterTypes_.begin(), parameterTypes_.end(),
                                       [](int type) { return (type & 0xff) == PARAMETER_REFERENCE; });
    slotParameters_ = parameterIds_.size() < static_cast<std::size_t>(DtaFrameSlots::capacity) &&
                      std::all_of(parameterTypes_.begin(), parameterTypes_.end(),
                                  [](int type) { return (type & 0xff) == PARAMETER_NODE; });
    for (std::size_t i = 0; slotParameters_ && i < parameterIds_.size(); ++i) {
        if (parameterIds_[i] <= NameTable::empty || parameterIds_[i] == nameId_ ||
            std::find(parameterIds_.begin(), parameterIds_.begin() + static_cast<std::ptrdiff_t>(i),
                      parameterIds_[i]) != parameterIds_.begin() + static_cast<std::ptrdiff_t>(i))
            slotParameters_ = false;
    }
}

BNFClause::BNFClause(BNFGrammarState* grammar, GrfBlock* parent, std::string name, int parameterCount)
    : BNFClause(grammar, parent, std::move(name), {}, false,
                std::vector<std::string>(static_cast<std::size_t>(parameterCount)),
                std::vector<int>(static_cast<std::size_t>(parameterCount), PARAMETER_VALUE)) {}

BNFClause::~BNFClause() {
    // A long `#overload` chain is freed without recursion.
    std::unique_ptr<BNFClause> next = std::move(newer_);
    while (next != nullptr)
        next = std::move(next->newer_);
}

void BNFClause::setParameter(int index, std::string name, int typeWord) {
    parameterIds_[static_cast<std::size_t>(index)] = NameTable::intern(name);
    parameterNames_[static_cast<std::size_t>(index)] = std::move(name);
    parameterTypes_[static_cast<std::size_t>(index)] = typeWord;
    noteParameterTypes();
}

void BNFClause::setIgnoreMode(int mode, GrfCommand* ignoreClause) {
    ignoreMode_ = mode;
    ignoreClause_ = ignoreClause;
    if (mainClause_ != nullptr) {
        mainClause_->ignoreMode_ = mode;
        mainClause_->ignoreClause_ = ignoreClause;
    }
}

void BNFClause::addOverload(std::unique_ptr<BNFClause> definition) {
    BNFClause* newest = this;
    while (newest->newer_ != nullptr)
        newest = newest->newer_.get();
    newest->newer_ = std::move(definition);
}

void BNFClause::registerTemplateInstantiation(BNFClause* mainClause) {
    mainClause_ = mainClause;
    if (generic_) {
        mainClause->genericInstantiation_ = this;
    } else {
        mainClause->instantiations_[templateKey_] = this;
    }
}

BNFClause* BNFClause::getInstantiatedClause(const std::string& key) {
    auto found = instantiations_.find(key);
    if (found != instantiations_.end()) return found->second;
    if (key.empty() && getCommandCount() > 0) return this;
    return genericInstantiation_;
}

std::string BNFClause::getSignature() const {
    std::string signature;
    for (const BNFClause* newer = newer_.get(); newer != nullptr; newer = newer->newer_.get())
        signature += "super::";
    signature += name_;
    if (!templateKey_.empty())
        signature += generic_ ? "<" + templateKey_ + ">" : "<\"" + templateKey_ + "\">";
    if (!parameterNames_.empty()) {
        signature += "(";
        for (std::size_t i = 0; i < parameterNames_.size(); ++i) {
            if (i > 0) signature += ", ";
            signature += parameterNames_[i] + parameterTypeText(parameterTypes_[i]);
            if (const DtaClass* declared = DtaClass::getClass(parameterTypes_[i]))
                signature += "<" + declared->getName() + ">";
        }
        signature += ")";
    }
    switch (returnType_) {
    case NO_CLAUSE_RETURN_TYPE:
        break;
    case LIST_CLAUSE_RETURN_TYPE:
        signature += " : list";
        break;
    case NODE_CLAUSE_RETURN_TYPE:
        signature += " : node";
        break;
    case VALUE_CLAUSE_RETURN_TYPE:
        signature += " : value";
        break;
    default:
        throw UtlException("internal error in BNFClause::toString(): unhandled enum");
    }
    return signature;
}

std::string BNFClause::toString() const {
    std::string head = getSignature() + " ::= ";
    if (getCommandCount() == 1) return head + getCommand(0)->toString() + ";";
    std::string text = head;
    for (int i = 0; i < getCommandCount(); ++i) {
        text += i == 0 ? "  " : "\n" + std::string(head.size(), ' ') + "| ";
        text += "[" + getCommand(i)->toString() + "]";
    }
    return text + ";";
}

bool BNFClause::propagateParameters(const ExprScriptExpression& condition, const std::string& variableName,
                                    const std::vector<std::string>& names, const std::vector<int>& types) {
    std::string signature = getSignature();
    DtaScriptVariable scope(nullptr, "");
    scope.insertNode(variableName)->setValue(signature);
    bool selected = condition.getBooleanValue(scope);
    if (selected) {
        propagated_ = true;
        const std::string prefix = "while propagating parameters on non terminals, ";
        if (parameterNames_.size() > names.size()) {
            throw UtlException(prefix + "not enough parameters assigned to " + variableName + "='" +
                               signature + "'");
        }
        for (std::size_t i = 0; i < parameterNames_.size(); ++i) {
            if (parameterTypes_[i] != types[i]) {
                throw UtlException(prefix + "incompatible parameter type assigned to " + variableName + "='" +
                                   signature + "'/parameter='" + names[i] + "'");
            }
        }
        for (std::size_t i = parameterNames_.size(); i < names.size(); ++i) {
            parameterNames_.push_back(names[i]);
            parameterIds_.push_back(NameTable::intern(names[i]));
            parameterTypes_.push_back(types[i]);
        }
        noteParameterTypes();
    }
    bool any = selected;
    if (genericInstantiation_ != nullptr) {
        any = genericInstantiation_->propagateParameters(condition, variableName, names, types) || any;
    }
    for (auto& [key, instantiation] : instantiations_) {
        any = instantiation->propagateParameters(condition, variableName, names, types) || any;
    }
    if (newer_ != nullptr) any = newer_->propagateParameters(condition, variableName, names, types) || any;
    if (any && !selected) {
        // A head or main rule whose definitions took parameters takes them too.
        ExprScriptConstant always(true);
        propagateParameters(always, variableName, names, types);
    }
    return any;
}

namespace {

// The execution contexts hear of a rule's run as of a function's: each one,
// the outermost first, before the definition runs, with the rule's call as
// the current command and so as the call site; each one, the innermost
// first, once it has run. A definition left by an exception is ended by
// their handleAfterException, which it reaches as the command that failed.
class ClauseCallNotice {
public:
    explicit ClauseCallNotice(BNFClause& callee)
        : callee_(GrfExecutionContext::getCurrentContext() != nullptr ? &callee : nullptr) {
        if (callee_ != nullptr) start(GrfExecutionContext::getCurrentContext());
    }
    void ended() const {
        if (callee_ == nullptr) return;
        for (GrfExecutionContext* c = GrfExecutionContext::getCurrentContext(); c != nullptr;
             c = c->getNextOuterContext())
            c->handleEndingBNFClause(callee_);
    }

private:
    void start(GrfExecutionContext* context) const {
        if (context == nullptr) return;
        start(context->getNextOuterContext());
        context->handleStartingBNFClause(callee_);
    }
    BNFClause* callee_;
};

/// Whether a call of `clause` keeps its frame's first locals in slots. The
/// frame then has the long way's attributes as soon as anything reads them;
/// the slots stand aside wherever the grammar's other short cuts do, and for
/// matching areas.
/// `quiet` is what `canSkipByFirstByte` answers for the call.
bool keepsFrameInSlots(const BNFClause& clause, const BNFParseState& run, bool quiet) {
    return quiet && clause.hasSlotParameters() && !clause.hasPropagatedParameters() && !run.recordAreas;
}

// The definition that a call runs, heard by the execution contexts.
int runDefinition(BNFClause& definition, DtaScriptVariable& frame) {
    ClauseCallNotice notice(definition);
    int code = definition.execute(frame);
    notice.ended();
    return code;
}

} // namespace

int BNFClause::runBody(DtaScriptVariable& frame, int superDepth) {
    if (superDepth == 0) {
        BNFClause* newest = this;
        while (newest->newer_ != nullptr)
            newest = newest->newer_.get();
        return runDefinition(*newest, frame);
    }
    std::vector<BNFClause*> chain;
    for (BNFClause* definition = this; definition != nullptr; definition = definition->newer_.get()) {
        chain.push_back(definition);
    }
    if (static_cast<std::size_t>(superDepth) >= chain.size()) {
        throw UtlException("'#super' has failed: no overloaded non-terminal found for '" + getSignature() +
                           "'");
    }
    int code = runDefinition(*chain[chain.size() - 1 - static_cast<std::size_t>(superDepth)], frame);
    return code == BNF_BREAK ? BNF_MATCH : code;
}

void BNFClause::applyRecursively(void (*callback)(GrfCommand*)) {
    GrfBlock::applyRecursively(callback);
    if (newer_ != nullptr) newer_->applyRecursively(callback);
}

bool BNFClause::decideOwnLocals() const {
    bool own = false;
    if (const std::map<std::string, int>* locals = getLocalVariables()) {
        for (const auto& [local, type] : *locals) {
            if (local != name_ &&
                std::find(parameterNames_.begin(), parameterNames_.end(), local) == parameterNames_.end())
                own = true;
        }
    }
    ownLocals_ = own ? Fold::Yes : Fold::No;
    return own;
}

int BNFClause::executeInternal(DtaScriptVariable& frame) {
    // The slots stand aside where the call's own do (`keepsFrameInSlots`);
    // the frame gets its nodes, in slot order, as soon as anything looks at
    // it as a node, so it holds what the long way's frame would.
    if (!hasLocalsOfItsOwn()) return GrfBlock::executeInternal(frame);
    const BNFParseState* run = grammar_->run();
    if (run == nullptr || run->recordAreas || !canSkipByFirstByte(*grammar_, *run))
        return GrfBlock::executeInternal(frame);
    static const NameId blockFrameName = NameTable::intern("##stack## block");
    FunctionFrame body(&frame, blockFrameName);
    body.keepInSlots();
    return runCommands(body, 0, SIZE_MAX);
}

int BNFClause::executeClause(DtaScriptVariable& frame, int superDepth) {
    AreaScope area(state(), this);
    int code = runBody(frame, superDepth);
    if (code != BNF_NO_MATCH) area.validate();
    return code;
}

BNFClauseCall::~BNFClauseCall() = default;

const BNFFirstBytes* BNFClauseCall::getFirstBytes() const {
    if (!firstDecided_) {
        firstDecided_ = true;
        firstKnown_ = firstBytesOf(*this, first_);
    }
    return firstKnown_ ? &first_ : nullptr;
}

void BNFClauseCall::addASTCommand(std::unique_ptr<ASTCommand> command) {
    astCommands_.push_back(std::move(command));
}

BNFClause* BNFClauseCall::resolveTemplate(DtaScriptVariable& visibility, std::string& key) const {
    key = key_->getValue(visibility);
    BNFClause* clause = clause_->getInstantiatedClause(key);
    if (clause == nullptr) {
        throw UtlException("template clause '" + clause_->getName() + "<\"" + key +
                           "\">' hasn't been implemented");
    }
    return clause;
}

std::string BNFClauseCall::toString() const {
    std::string text = continuePrefix() + clause_->getName();
    if (!clause_->getTemplateKey().empty()) text += "<\"" + clause_->getTemplateKey() + "\">";
    if (!arguments_.empty()) {
        if (key_ != nullptr) text += "<" + key_->toString() + ">";
        text += "(";
        for (std::size_t i = 0; i < arguments_.size(); ++i) {
            if (i > 0) text += ", ";
            text += arguments_[i]->toString();
        }
        text += ")";
    }
    return text + constants_.toString() + binding_.toString();
}

DtaScriptVariable* BNFClauseCall::nodeArgument(DtaScriptVariable& visibility, const BNFClause& clause,
                                               int i) const {
    const ExprScriptExpression& argument = *arguments_[static_cast<std::size_t>(i)];
    const ExprScriptVariable* variable = argument.asVariable();
    if (variable == nullptr) {
        throw UtlException("in clause '" + clause.getSignature() + "', parameter '" +
                           clause.getParameterName(i) + ":node' expects a tree node, not the expression \"" +
                           composeCLikeString(argument.getValue(visibility)) + "\"");
    }
    return insertVariable(visibility, *variable);
}

void BNFClauseCall::bindArguments(DtaScriptVariable& frame, DtaScriptVariable& visibility,
                                  const BNFClause& clause) const {
    int count = static_cast<int>(arguments_.size());
    int parameters = clause.getParameterCount();
    if (clause.hasPropagatedParameters() ? parameters < count : parameters != count) {
        std::string message = "call to non-terminal '" + clause.getSignature() + "' ";
        message += clause.hasPropagatedParameters()
                       ? "requires less than " + std::to_string(count) + " parameters (" +
                             std::to_string(parameters) + " parameters, propagated)"
                       : "doesn't require " + std::to_string(count) + " parameters";
        throw UtlException(message);
    }
    for (int i = 0; i < count; ++i) {
        const ExprScriptExpression& argument = *arguments_[static_cast<std::size_t>(i)];
        NameId name = clause.getParameterNameId(i);
        switch (clause.getParameterType(i) & 0xff) {
        case PARAMETER_VALUE:
            frame.insertAttribute(name)->setValue(argument.getValue(visibility));
            break;
        case PARAMETER_NODE:
        case PARAMETER_ITERATOR:
        case PARAMETER_REFERENCE:
            frame.insertReferenceAttribute(name, nodeArgument(visibility, clause, i));
            break;
        default:
            break;
        }
    }
}

void BNFClauseCall::bindIntoSlots(DtaScriptVariable& frame, DtaScriptVariable& visibility,
                                  const BNFClause& clause) const {
    DtaFrameSlots* slots = frame.liveSlots();
    for (std::size_t i = 0; i < arguments_.size(); ++i) {
        NameId name = clause.getParameterNameId(static_cast<int>(i));
        DtaScriptVariable* target = nodeArgument(visibility, clause, static_cast<int>(i));
        // What the argument's lookup ran may have looked at this frame.
        if (!frame.hasLiveSlots()) {
            frame.insertReferenceAttribute(name, target);
            continue;
        }
        slots->add(name);
        NameTable::addFrameUse(name);
        if (target != nullptr) frame.bindNodeSlot(slots->count - 1, target);
    }
}

void BNFClauseCall::bindPropagated(DtaScriptVariable& frame, DtaScriptVariable& visibility,
                                   const BNFClause& clause) const {
    for (int i = static_cast<int>(arguments_.size()); i < clause.getParameterCount(); ++i) {
        const std::string& name = clause.getParameterName(i);
        ExprScriptVariable path(name);
        DtaScriptVariable* node = insertVariable(visibility, path);
        if (node == nullptr) continue;
        if ((clause.getParameterType(i) & 0xff) == PARAMETER_VALUE) {
            frame.insertAttribute(clause.getParameterNameId(i))->setValue(node->getValueView());
        } else {
            frame.insertReferenceAttribute(clause.getParameterNameId(i), node);
        }
    }
}

void BNFClauseCall::writeBackReferences(DtaScriptVariable& frame, DtaScriptVariable& visibility,
                                        const BNFClause& clause) const {
    for (int i = 0; i < clause.getParameterCount(); ++i) {
        if ((clause.getParameterType(i) & 0xff) != PARAMETER_REFERENCE) continue;
        // A parameter that `#parameters` added came from the caller's variable of its name.
        std::unique_ptr<ExprScriptVariable> propagated;
        const ExprScriptVariable* variable = nullptr;
        if (i < static_cast<int>(arguments_.size())) {
            variable = arguments_[static_cast<std::size_t>(i)]->asVariable();
        } else {
            propagated = std::make_unique<ExprScriptVariable>(clause.getParameterName(i));
            variable = propagated.get();
        }
        // The frame's own attribute, not the node it refers to.
        DtaScriptVariable* parameter = frame.getAttribute(clause.getParameterNameId(i));
        if (variable == nullptr || parameter == nullptr) continue;
        DtaScriptVariable* target = parameter->getReference();
        DtaScriptVariable* caller = insertVariableNoFollow(visibility, *variable);
        // A parameter the rule did not re-point still designates the caller's
        // own node: making that node refer to itself would be a cycle.
        if (target == nullptr || caller == nullptr || caller == target || caller->getReference() == target)
            continue;
        caller->setValue(target);
    }
}

void BNFClauseCall::bindResult(DtaScriptVariable& visibility, DtaScriptVariable& result,
                               const BNFClause& clause, std::string_view matched) const {
    DtaScriptVariable* node = insertVariable(visibility, *binding_.variable());
    if (node == nullptr) return;
    switch (clause.getReturnType()) {
    // The result dies with the callee's frame: moving it is what keeps
    // right-recursive lists and expression trees linear. It gives the copy's
    // result whenever `moveFrom` accepts, which it does only when nothing
    // could tell the moved nodes from copies.
    case LIST_CLAUSE_RETURN_TYPE:
        if (!shortCutsEnabled() || !node->moveFrom(result, true)) node->appendArray(&result);
        return;
    case NODE_CLAUSE_RETURN_TYPE:
        if (!shortCutsEnabled() || !node->moveFrom(result, false)) node->setAll(&result, false);
        return;
    case VALUE_CLAUSE_RETURN_TYPE:
        binding_.assign(visibility, std::string(result.getValueView()));
        return;
    default:
        binding_.assign(visibility, matched);
        return;
    }
}

int BNFClauseCall::restore(const BNFCheckpoint& cursor) const {
    if (continue_) throwBNFExecutionError(toString(), nullptr);
    cursor.rewind(*this);
    return BNF_NO_MATCH;
}

int BNFClauseCall::executeInternal(DtaScriptVariable& visibility) {
    BNFParseState& run = state();
    // A rule that cannot begin with the next byte fails before any frame is
    // made. That is the long way's result when nothing would have shown the
    // attempt (`canSkipByFirstByte`), the byte is the one the rule's first
    // token reads under the mode in force, skip included (`firstBytesOf`),
    // and none of the calls that the attempt nests would be past the depth
    // limit, which fails whatever the input holds.
    bool quiet = canSkipByFirstByte(*grammar_, run);
    if (quiet && isPlain()) {
        if (const BNFFirstBytes* first = getFirstBytes();
            first != nullptr && GrfFunction::callDepth + first->calls <= GrfFunction::maxCallDepth) {
            int c = first->atInput ? BNFParseState::peekInput() : run.peekToken(visibility);
            if (c != -2 && !first->bytes.contains(c)) return BNF_NO_MATCH;
        }
    }
    std::string key;
    BNFClause* clause = resolveClause(visibility, key);
    // A template key runs script code, which may have changed what the
    // answer depends on.
    if (key_ != nullptr) quiet = canSkipByFirstByte(*grammar_, run);
    // Names are built only for template calls; the others use the rule's own.
    std::string display;
    if (!key.empty()) {
        display =
            clause->getName() + (clause->isGeneric() ? "<" + clause->getTemplateKey() + "=\"" + key + "\">"
                                                     : "<\"" + key + "\">");
    }
    const std::string& shown = key.empty() ? clause->getName() : display;
    CallTrace trace(run, shown);
    UtlScriptCallStack stackFrame(getSourceFile(), shown.c_str(), getSourceLocation());
    GrfCallDepthScope depth;
    if (clause->getCommandCount() == 0 && clause->getNewerDefinition() == nullptr) {
        throw UtlException("clause '" + clause->getSignature() + "' has never been implemented");
    }
    // The frame of a call, like a function's, holds its first locals (the
    // result and the parameters) in place and empties them one by one.
    FunctionFrame callFrame(&visibility, key.empty()
                                             ? clause->getFrameName()
                                             : NameTable::intern("##stack## clause '" + display + "'"));
    DtaScriptVariable& frame = callFrame.node();
    bool slotted = false;
    if (NameId result = clause->getNameId(); result <= NameTable::empty) {
        frame.insertAttribute(result);
    } else if (key.empty() && clause->getParameterCount() == getArgumentCount() &&
               keepsFrameInSlots(*clause, run, quiet)) {
        slotted = true;
        // The result and the node parameters stay slots until something
        // looks at the frame as a node, which makes them its attributes in
        // the long way's order (see DtaFrameSlots).
        callFrame.keepInSlots().add(result);
        NameTable::addFrameUse(result);
    } else {
        // The frame is still empty: its result is appended without a search.
        frame.addAttribute(result);
    }
    if (!key.empty() && clause->isGeneric()) frame.insertAttribute(clause->getTemplateKey())->setValue(key);

    UtlTextStream& input = BNFParseState::input();
    // The point to come back to lies before the skipped text, and in a
    // copying parse before its copy.
    BNFCheckpoint cursor(run);
    if (clause->getIgnoreMode() == IGNORE_UNDEFINED) run.skipEmptyChars(visibility);
    int start = binding_.isSet() || !constants_.empty() ? input.getInputLocation() : 0;
    if (slotted) {
        if (!arguments_.empty()) bindIntoSlots(frame, visibility, *clause);
    } else if (!arguments_.empty() || clause->getParameterCount() != 0) {
        bindArguments(frame, visibility, *clause);
    }
    if (clause->hasPropagatedParameters()) bindPropagated(frame, visibility, *clause);
    if (!arguments_.empty()) ++run.codeRuns;

    // A hook counts as code for the guard of an empty iteration only when
    // it has a command to run: an empty one can change nothing.
    DtaScriptVariable* thisNode = DtaNodeContext::getThisNode();
    if (grammar_->stepintoHook != nullptr && thisNode != nullptr) {
        if (grammar_->stepintoHook->getCommandCount() > 0) ++run.codeRuns;
        grammar_->stepintoHook->callHook(*thisNode, shown, frame);
    }
    // With no older definition asked for, no newer one, no area to record and
    // no execution context to hear the call, running the rule is running its body.
    int code = superDepth_ == 0 && clause->getNewerDefinition() == nullptr && !run.recordAreas &&
                       GrfExecutionContext::getCurrentContext() == nullptr
                   ? clause->execute(frame)
                   : clause->executeClause(frame, superDepth_);
    if (grammar_->stepoutHook != nullptr && thisNode != nullptr) {
        if (grammar_->stepoutHook->getCommandCount() > 0) ++run.codeRuns;
        grammar_->stepoutHook->callHook(*thisNode, shown, frame, code != BNF_NO_MATCH);
    }
    if (code != BNF_MATCH) {
        restore(cursor);
        return trace.leave(code);
    }
    if (clause->hasReferenceParameters()) writeBackReferences(frame, visibility, *clause);
    // The frame dies now: only constants and a binding read the result.
    if (constants_.empty() && !binding_.isSet()) return trace.leave(BNF_MATCH);
    // Found again: the body may have removed it, or moved a result of its own
    // calls into its place (`moveFrom`).
    DtaScriptVariable* result = frame.insertAttribute(clause->getNameId());
    std::string_view matched = input.view().substr(
        static_cast<std::size_t>(start), static_cast<std::size_t>(input.getInputLocation() - start));
    if (!constants_.empty()) {
        std::string value = clause->getReturnType() == VALUE_CLAUSE_RETURN_TYPE
                                ? std::string(result->getValueView())
                                : std::string(matched);
        if (!constants_.accepts(value, noCase_)) return trace.leave(restore(cursor));
    }
    if (binding_.isSet()) bindResult(visibility, *result, *clause, matched);
    return trace.leave(BNF_MATCH);
}

void storeMatchingAreas(DtaScriptVariable& target, const std::vector<const BNFClause*>& rules,
                        const BNFParseState& run) {
    std::unordered_map<const GrfCommand*, std::string> signatures;
    auto signatureOf = [&](const GrfCommand* rule) -> const std::string& {
        auto [entry, added] = signatures.try_emplace(rule);
        if (const auto* clause = dynamic_cast<const BNFClause*>(rule); added && clause != nullptr) {
            entry->second = clause->getSignature();
        }
        return entry->second;
    };
    std::vector<std::string_view> ruleSignatures;
    for (const BNFClause* rule : rules)
        ruleSignatures.push_back(signatureOf(rule));
    std::vector<BNFStoredArea> areas;
    areas.reserve(run.areas.size());
    for (const BNFMatchingArea& area : run.areas) {
        areas.push_back({signatureOf(area.rule), area.begin, area.end, area.size});
    }
    storeMatchingAreas(target, ruleSignatures, areas);
}

} // namespace Quarnefold

#include "bnf/KXBNFRuntimeEnvironment.h"

#include <string_view>

#include "UtlException.h"
#include "bnf/BNFParseState.h"
#include "bnf/MatchingAreas.h"
#include "core/context/KXExecutionContext.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/stream/UtlTextStream.h"
#include "runtime/CurrentStreams.h"

namespace Quarnefold {

void KXBNFRuntimeEnvironment::pushIgnoreMode(KXBNFRuntimeIgnore& saved, int mode, EXECUTE_CLAUSE* clause) {
    saved.savedClause_ = ignoreClause_;
    saved.savedMode_ = ignoreMode_;
    ignoreMode_ = mode;
    ignoreClause_ = clause;
}

void KXBNFRuntimeEnvironment::popIgnoreMode(KXBNFRuntimeIgnore& saved) {
    ignoreClause_ = saved.savedClause_;
    ignoreMode_ = saved.savedMode_;
}

void KXBNFRuntimeEnvironment::pushImplicitCopy(KXBNFRuntimeTransformationMode& saved, bool implicitCopy) {
    saved.savedImplicitCopy_ = implicitCopy_;
    implicitCopy_ = implicitCopy;
}

void KXBNFRuntimeEnvironment::popImplicitCopy(KXBNFRuntimeTransformationMode& saved) {
    implicitCopy_ = saved.savedImplicitCopy_;
}

void KXBNFRuntimeEnvironment::writeBinaryData(const char* data, int length) {
    currentOutputStream("writeBinaryData").writeBinaryData(data, length);
}

int KXBNFRuntimeEnvironment::skipEmptyChars() {
    UtlTextStream* output = KXExecutionContext::getOutputStream();
    int result = implicitCopy_ && output != nullptr ? output->getOutputLocation() : -1;
    if (ignoreMode_ == IGNORE_UNDEFINED || ignoreMode_ == IGNORE_NONE) return result;
    if (ignoreMode_ == IGNORE_CLAUSE) {
        if (ignoreClause_ != nullptr) {
            // A fresh environment, so the clause does not skip with itself.
            KXBNFRuntimeEnvironment clauseEnvironment(nullptr, IGNORE_NONE, implicitCopy_);
            ignoreClause_->run(clauseEnvironment);
        }
        return result;
    }
    UtlTextStream& input = currentInputStream("skipEmptyChars");
    int start = input.getInputLocation();
    switch (ignoreMode_) {
    case IGNORE_CPP:
    case IGNORE_JAVA:
        input.skipEmptyCpp();
        break;
    case IGNORE_HTML:
        input.skipEmptyHTML();
        break;
    case IGNORE_BLANKS:
        input.skipBlanks();
        break;
    case IGNORE_SPACES:
        input.skipSpaces();
        break;
    case IGNORE_ADA:
        input.skipEmptyAda();
        break;
    case IGNORE_LATEX:
        input.skipEmptyLaTeX();
        break;
    case IGNORE_CPP_EXCEPT_DOXYGEN:
        input.skipEmptyCppExceptDoxygen();
        break;
    default:
        throw UtlException("internal error in KXBNFRuntimeEnvironment::skipEmptyChars(): unrecognized ignore "
                           "mode encountered");
    }
    int skipped = input.getInputLocation() - start;
    if (result >= 0 && skipped > 0) writeBinaryData(input.data() + start, skipped);
    return result;
}

void KXBNFRuntimeEnvironment::activateMatchingAreas() {
    areasActive_ = true;
}

void KXBNFRuntimeEnvironment::storeMatchingAreas(DtaScriptVariable& node) const {
    std::vector<std::string_view> rules(clauseSignatures_.begin(), clauseSignatures_.end());
    std::vector<BNFStoredArea> areas;
    areas.reserve(areas_.size());
    for (const KXBNFRuntimeMatchingArea& area : areas_) {
        areas.push_back(
            {area.clauseSignature != nullptr ? area.clauseSignature : "", area.begin, area.end, area.size});
    }
    Quarnefold::storeMatchingAreas(node, rules, areas);
}

KXBNFRuntimeResizeInput::KXBNFRuntimeResizeInput(int location)
    : input_(&currentInputStream("BNFRuntimeResizeInput")),
      bounds_(std::make_unique<UtlTextStreamBounds>(input_->resize(location))) {}

KXBNFRuntimeResizeInput::~KXBNFRuntimeResizeInput() {
    input_->restoreSize(*bounds_);
}

KXBNFRuntimeParsedInput::KXBNFRuntimeParsedInput(const std::string& input, bool isFile) {
    if (isFile)
        file_ = std::make_unique<KXInputFileScope>(input);
    else
        text_ = std::make_unique<KXInputStringScope>(input);
}

KXBNFRuntimeParsedInput::~KXBNFRuntimeParsedInput() = default;

void KXBNFRuntimeParsedInput::rethrow(const UtlException& exception) const {
    throw UtlException(exception.getTraceStack(),
                       file_ ? file_->buildErrorMessage(exception) : text_->buildErrorMessage(exception),
                       false);
}

KXBNFClauseScope::~KXBNFClauseScope() = default;

DtaScriptVariable* KXBNFClauseScope::getNode(const std::string& name) {
    if (scope_ != nullptr) {
        if (DtaScriptVariable* local = scope_->getNode(name)) return local;
    }
    DtaScriptVariable* thisNode = DtaNodeContext::getThisNode();
    return thisNode != nullptr ? thisNode->getNode(name) : nullptr;
}

DtaScriptVariable* KXBNFClauseScope::getOrCreateLocalNode(const std::string& name) {
    if (DtaScriptVariable* found = getNode(name)) return found;
    if (scope_ == nullptr) scope_ = std::make_unique<DtaScriptVariable>(nullptr, "##stack## clause");
    return scope_->insertNode(name);
}

KXBNFRuntimeClauseMatchingAreaValidator::KXBNFRuntimeClauseMatchingAreaValidator(
    const char* clauseSignature, KXBNFRuntimeEnvironment* environment)
    : environment_(environment != nullptr && environment->areasActive_ ? environment : nullptr) {
    if (environment_ == nullptr) return;
    parent_ = environment_->currentArea_;
    index_ = static_cast<int>(environment_->areas_.size());
    environment_->areas_.push_back(
        {clauseSignature, currentInputStream("BNFRuntimeClauseMatchingAreaValidator").getInputLocation(), -1,
         0});
    environment_->currentArea_ = index_;
}

KXBNFRuntimeClauseMatchingAreaValidator::~KXBNFRuntimeClauseMatchingAreaValidator() {
    if (environment_ == nullptr) return;
    auto& areas = environment_->areas_;
    if (static_cast<std::size_t>(index_) < areas.size() && areas[static_cast<std::size_t>(index_)].end < 0) {
        areas.resize(static_cast<std::size_t>(index_));
    }
    environment_->currentArea_ = parent_;
}

void KXBNFRuntimeClauseMatchingAreaValidator::validate() {
    if (environment_ == nullptr) return;
    auto& areas = environment_->areas_;
    if (static_cast<std::size_t>(index_) >= areas.size()) return;
    KXBNFRuntimeMatchingArea& area = areas[static_cast<std::size_t>(index_)];
    if (area.end >= 0) return;
    area.end = currentInputStream("validate").getInputLocation();
    area.size = static_cast<int>(areas.size()) - index_ - 1;
}

void KXBNFRuntimeClauseMatchingAreaValidator::purgeChildsAfterPosition(int location) {
    if (environment_ == nullptr) return;
    auto& areas = environment_->areas_;
    // The direct children, each followed by its subtree; the last ones go first.
    std::vector<std::size_t> children;
    for (std::size_t i = static_cast<std::size_t>(index_) + 1; i < areas.size();
         i += static_cast<std::size_t>(areas[i].size) + 1) {
        children.push_back(i);
    }
    while (!children.empty() && areas[children.back()].end > location) {
        areas.resize(children.back());
        children.pop_back();
    }
}

} // namespace Quarnefold

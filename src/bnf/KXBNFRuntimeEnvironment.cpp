#include "bnf/KXBNFRuntimeEnvironment.h"

#include <algorithm>
#include <string_view>

#include "CppParsingTree.h"
#include "UtlException.h"
#include "bnf/BNFParseState.h"
#include "bnf/Control.h"
#include "bnf/MatchingAreas.h"
#include "commands/GrfExecutionContext.h"
#include "commands/GrfFunction.h"
#include "core/context/KXExecutionContext.h"
#include "core/context/ShortCuts.h"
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

void KXBNFRuntimeEnvironment::pushImplicitCopy(KXBNFRuntimeTransformationMode& saved, bool implicitCopy,
                                               CopyFunction copyFunction) {
    saved.savedImplicitCopy_ = implicitCopy_;
    saved.savedCopyFunction_ = copyFunction_;
    implicitCopy_ = implicitCopy;
    copyFunction_ = copyFunction;
}

void KXBNFRuntimeEnvironment::popImplicitCopy(KXBNFRuntimeTransformationMode& saved) {
    implicitCopy_ = saved.savedImplicitCopy_;
    copyFunction_ = saved.savedCopyFunction_;
}

void KXBNFRuntimeEnvironment::writeBinaryData(const char* data, int length) {
    UtlTextStream& output = currentOutputStream("writeBinaryData");
    if (copyFunction_ == nullptr || length <= 0) {
        output.writeBinaryData(data, length);
        return;
    }
    std::string value = copyFunction_(std::string(data, static_cast<std::size_t>(length)));
    output.writeBinaryData(value.data(), static_cast<int>(value.size()));
}

int KXBNFRuntimeEnvironment::skipAndCopy() {
    UtlTextStream* output = KXExecutionContext::getOutputStream();
    int result = implicitCopy_ && output != nullptr ? output->getOutputLocation() : -1;
    if (ignoreMode_ == IGNORE_UNDEFINED || ignoreMode_ == IGNORE_NONE) return result;
    if (ignoreMode_ == IGNORE_CLAUSE) {
        if (ignoreClause_ != nullptr) {
            // Without skipping, so that the clause does not skip with itself;
            // it records its area and copies as the rules around it do.
            EXECUTE_CLAUSE* clause = ignoreClause_;
            KXBNFRuntimeIgnore none(*this, IGNORE_NONE, nullptr);
            clause->run(*this);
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

bool KXBNFRuntimeEnvironment::canTestBytesDirectly() const {
    // Nothing to skip, no copy function that must see each piece, and no
    // debugger or profiler watching, as for the matcher's own fast paths.
    return shortCutsEnabled() && (ignoreMode_ == IGNORE_UNDEFINED || ignoreMode_ == IGNORE_NONE) &&
           copyFunction_ == nullptr && GrfExecutionContext::getCurrentContext() == nullptr;
}

int KXBNFRuntimeEnvironment::leapTo(const char* text, int length, bool copy) {
    UtlTextStream& input = currentInputStream("leapTo");
    int from = input.getInputLocation();
    if (!canTestBytesDirectly()) return from;
    std::string_view rest = input.viewFrom(from);
    std::string_view needle(text, static_cast<std::size_t>(length));
    std::size_t found = length == 1 ? rest.find(text[0]) : rest.find(needle);
    // Not found: on to the last place where the target could still begin
    // among the bytes at hand, from where the ordinary steps let the
    // end-of-input callback bring more or fail.
    int to = found == std::string_view::npos ? std::max(from, input.getSize() - length + 1)
                                             : from + static_cast<int>(found);
    if (to == from) return from;
    if (copy) writeBinaryData(rest.data(), to - from);
    input.setInputLocation(to);
    return to;
}

bool KXBNFRuntimeEnvironment::cannotBegin(const unsigned char* firstBytes, bool skips, int calls) {
    // The long way's result when nothing watches, nothing runs in the skip
    // and no copy function sees it, none of the `calls` nested calls of the
    // attempt would be past the depth limit, and the byte is the one that
    // the rule's first token reads (`skips`: after the skip of the mode in
    // force).
    if (!shortCutsEnabled() || GrfExecutionContext::getCurrentContext() != nullptr ||
        ignoreMode_ == IGNORE_CLAUSE || copyFunction_ != nullptr ||
        GrfFunction::callDepth + calls > GrfFunction::maxCallDepth)
        return false;
    UtlTextStream& input = currentInputStream("cannotBegin");
    int c = -1;
    if (!skips || ignoreMode_ == IGNORE_UNDEFINED || ignoreMode_ == IGNORE_NONE) {
        c = input.peekChar();
    } else {
        if (implicitCopy_) return false;
        int at = input.getInputLocation();
        skipEmptyChars();
        c = input.peekChar();
        input.setInputLocation(at);
    }
    // At the end of the bytes at hand a read would first ask the input for
    // more (a socket's next bytes): only running the rule can tell.
    if (c < 0) return input.getEndOfInputCallback() == nullptr;
    return (firstBytes[c >> 3] >> (c & 7) & 1) == 0;
}

bool KXBNFRuntimeEnvironment::readRun(const unsigned char* bytes, int calls) {
    // The long way's result, where the other branches fail on each byte of
    // the run, when `canTestBytesDirectly` holds and their calls stay within
    // the depth limit.
    if (!canTestBytesDirectly() || GrfFunction::callDepth + calls > GrfFunction::maxCallDepth) return false;
    UtlTextStream& input = currentInputStream("readRun");
    // Only over the bytes at hand: at their end the iteration reads, which
    // lets the end-of-input callback of a socket bring more.
    const char* data = input.data();
    int from = input.getInputLocation();
    int size = input.getSize();
    int location = from;
    while (location < size && (bytes[static_cast<unsigned char>(data[location]) >> 3] >>
                                   (static_cast<unsigned char>(data[location]) & 7) &
                               1) != 0)
        ++location;
    if (location == from) return false;
    input.setInputLocation(location);
    if (implicitCopy_ && KXExecutionContext::getOutputStream() != nullptr)
        writeBinaryData(data + from, location - from);
    return true;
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

KXBNFRuntimeNodeScope::KXBNFRuntimeNodeScope(DtaScriptVariable* node, bool created, bool pushItem)
    : node_(node) {
    if (node_ == nullptr) return;
    node_->pin();
    if (pushItem) {
        item_ = node_->pushItem({});
        item_->pin();
    }
    made_ = created ? node_ : item_;
}

KXBNFRuntimeNodeScope::~KXBNFRuntimeNodeScope() {
    if (item_ != nullptr) item_->unpin();
    if (node_ != nullptr) node_->unpin();
}

void KXBNFRuntimeNodeScope::takeBack() {
    if (made_ != nullptr) removeMadeNode(made_);
    made_ = nullptr;
}

void KXRuntime::bindClauseResult(DtaScriptVariable* target, const CppParsingTree_var& result, bool asItems) {
    DtaScriptVariable* source = result.getInternalNode();
    if (target == nullptr || source == nullptr) return;
    // The result dies with the caller's temporary: moving it is what keeps
    // right-recursive lists and expression trees linear, and gives the
    // copy's result whenever `moveFrom` accepts.
    if (shortCutsEnabled() && target->moveFrom(*source, asItems)) return;
    if (asItems)
        target->appendArray(source);
    else
        target->setAll(source, false);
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

#include "bnf/CharSets.h"

#include "bnf/BNFParseState.h"
#include "bnf/Literals.h"
#include "commands/GrfExecutionContext.h"
#include "core/context/ShortCuts.h"

namespace Quarnefold {

bool BNFCharSet::addDirective(const GrfCommand& directive) {
    if (const auto* literal = dynamic_cast<const BNFCharLitteral*>(&directive)) {
        // A folded literal copies its own lower case, not the byte read.
        if (!literal->isPlain() || literal->isNoCase()) return false;
        add(literal->getCharacter());
        return true;
    }
    if (const auto* range = dynamic_cast<const BNFCharBoundaries*>(&directive)) {
        if (!range->isPlain()) return false;
        addRange(range->getLow(), range->getHigh());
        if (range->isNoCase()) addRange(range->getLow() - 32, range->getHigh() - 32);
        return true;
    }
    return false;
}

bool canTestBytesDirectly(const BNFParseState& run) {
    return shortCutsEnabled() && run.ignoreMode != IGNORE_CLAUSE && run.copyFunction.call == nullptr &&
           !run.trace && GrfExecutionContext::getCurrentContext() == nullptr &&
           run.ratchetPosition <= BNFParseState::input().getInputLocation();
}

} // namespace Quarnefold

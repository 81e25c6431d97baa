/*
 * Runs a switch by turning its key into a command index, then running the block from there in a
 * frame of its own.
 */
#include "commands/GrfSwitch.h"

#include "UtlException.h"
#include "commands/GrfVisitor.h"
#include "commands/LocalFrame.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {
const NameId switchFrameName = NameTable::intern("##stack## switch");
}

void GrfSwitch::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

int GrfSwitch::findStart(const std::map<std::string, int, std::less<>>& starts, std::string_view key) {
    // The map is sorted: with "a" at 0, "ab" at 2 and "b" at 5, the key "abc" takes 0, then 2, and
    // stops at "b".
    int candidate = -1;
    for (const auto& [label, index] : starts) {
        if (key.substr(0, label.size()) == label)
            candidate = index;
        else if (candidate >= 0)
            break;
    }
    return candidate;
}

int GrfSwitch::executeInternal(DtaScriptVariable& visibility) {
    LocalFrame frame(&visibility, switchFrameName);
    std::string key = expression_->getValue(frame);
    int start;
    auto it = cases_.find(std::string_view(key));
    if (it != cases_.end()) {
        start = it->second;
    } else if ((start = findStart(starts_, key)) < 0) {
        if (default_ < 0)
            throw UtlException("switch internal error: unknown '" + key +
                               "' case encountered, it lacks either a 'case' or a 'default' statement");
        start = default_;
    }
    int code = executeFrom(frame, start);
    // Both codes end here, so a `continue` in a switch does not reach an enclosing loop; other
    // codes pass through.
    return (code == INTERRUPTION_CONTINUE || code == INTERRUPTION_BREAK) ? INTERRUPTION_NONE : code;
}

} // namespace Quarnefold

// switch: labels designate where to start in one block of commands; exact
// "case" labels first, then the "start" prefixes, then the default.
#pragma once

#include <map>

#include "commands/ExprScriptExpression.h"
#include "commands/GrfBlock.h"

namespace Quarnefold {

class GrfSwitch : public GrfBlock {
public:
    using GrfBlock::GrfBlock;
    void setExpression(ExprPtr expression) { expression_ = std::move(expression); }
    /// Map the label to the current number of commands.
    void addCase(const std::string& label) { cases_[label] = getCommandCount(); }
    void addStart(const std::string& label) { starts_[label] = getCommandCount(); }
    bool hasCase(const std::string& label) const { return cases_.count(label) != 0; }
    bool hasStart(const std::string& label) const { return starts_.count(label) != 0; }
    void setDefault() { default_ = getCommandCount(); }

    const ExprScriptExpression* getExpression() const { return expression_.get(); }
    const std::map<std::string, int, std::less<>>& getCases() const { return cases_; }
    const std::map<std::string, int, std::less<>>& getStarts() const { return starts_; }
    int getDefaultIndex() const { return default_; }

    void accept(GrfVisitor& visitor) const override;
    int executeInternal(DtaScriptVariable& visibility) override;

    /// The start label that the key selects: the last of the first run of
    /// consecutive labels that prefix it; -1 for none.
    static int findStart(const std::map<std::string, int, std::less<>>& starts, std::string_view key);

private:
    ExprPtr expression_;
    std::map<std::string, int, std::less<>> cases_;
    std::map<std::string, int, std::less<>> starts_;
    int default_ = -1;
};

} // namespace Quarnefold

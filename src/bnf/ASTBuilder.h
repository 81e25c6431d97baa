// The tree of `#buildAST`, shaped by the grammar: a walk over every rule
// counts how often it calls each other rule (at least, at most); a rule
// called at most once becomes an attribute, one called more often a list,
// and the leaves receive the text they matched.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quarnefold {

class BNFClause;
class BNFParseState;
class DtaScriptVariable;
class GrfCommand;
class UtlTextStream;

/// How many times a rule is called at least and at most; -1 for any number.
struct BNFCallCount {
    int min;
    int max;
};
/// Called rule name -> counts.
using BNFCallTable = std::map<std::string, BNFCallCount>;
/// Rule signature -> the calls of that rule.
using BNFRuleCallTable = std::map<std::string, BNFCallTable>;

/// Adds the calls that `command` makes, as one element of a sequence.
void countRuleCalls(const GrfCommand& command, BNFCallTable& table);
BNFRuleCallTable collectRuleCalls(const std::vector<const BNFClause*>& rules);
/// "rules": one item per rule, with "calls" listing "min" and "max" ("*" for any).
void writeRules(const BNFRuleCallTable& table, DtaScriptVariable& target);
/// Builds the tree of the run's first area (the entry rule's) under target;
/// nothing when no area was recorded.
void buildAST(const BNFRuleCallTable& table, DtaScriptVariable& target, const BNFParseState& run,
              UtlTextStream& input);

} // namespace Quarnefold

namespace Quarnefold {

class ExprScriptExpression;
class ExprScriptVariable;

/// `#thisAST`, `#valueAST`, `#refAST` and `#slideAST` before a rule call:
/// read with their arguments and kept with the call, which they do not
/// change; neither the parse nor the tree building reads them.
class ASTCommand {
public:
    virtual ~ASTCommand();
    virtual const char* getName() const = 0;
};

/// #thisAST [variable] =
class ASTThisCommand : public ASTCommand {
public:
    explicit ASTThisCommand(std::unique_ptr<ExprScriptVariable> variable);
    ~ASTThisCommand() override;
    const char* getName() const override { return "#thisAST"; }

private:
    std::unique_ptr<ExprScriptVariable> variable_;
};

/// #valueAST [expression] =, #refAST expression =
class ASTValueCommand : public ASTCommand {
public:
    explicit ASTValueCommand(std::unique_ptr<ExprScriptExpression> value, bool reference = false);
    ~ASTValueCommand() override;
    const char* getName() const override { return reference_ ? "#refAST" : "#valueAST"; }

private:
    std::unique_ptr<ExprScriptExpression> value_;
    bool reference_;
};

/// #slideAST(expression, attribute)
class ASTSlideCommand : public ASTCommand {
public:
    ASTSlideCommand(std::unique_ptr<ExprScriptExpression> value, std::string attribute);
    ~ASTSlideCommand() override;
    const char* getName() const override { return "#slideAST"; }

private:
    std::unique_ptr<ExprScriptExpression> value_;
    std::string attribute_;
};

} // namespace Quarnefold

// The tree of `#buildAST`, shaped by the grammar: a walk over every rule
// counts how often it calls each other rule (at least, at most); a rule
// called at most once becomes an attribute, one called more often a list,
// and the leaves receive the text they matched.
#pragma once

#include <map>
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

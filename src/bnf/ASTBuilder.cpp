/*
 * Works in two passes: countRuleCalls walks the grammar's commands recursively and sums the least
 * and greatest number of calls, and buildNode later follows the areas a parse recorded and lets
 * those counts decide the shape of the tree. Rows are keyed by rule signature, the calls inside a
 * row by plain rule name, and lookups have to keep to that. A count of -1 is open and has to
 * survive adding, scaling and merging. collectRuleCalls comes first; writeRules and buildAST only
 * read its table.
 */
#include "bnf/ASTBuilder.h"

#include "bnf/Clauses.h"
#include "bnf/Composites.h"
#include "bnf/Control.h"
#include "bnf/Steppers.h"
#include "commands/GrfFunction.h"
#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {

// Multiplies a call count by a repetition bound. A zero bound wipes out even an open count, and a
// negative bound opens a positive count but leaves 0 alone: scale(2, 3) is 6, scale(-1, 0) is 0,
// scale(1, -1) is -1.
int scale(int count, int bound) {
    if (bound > 0) return count == -1 ? -1 : count * bound;
    if (bound == 0) return 0;
    return count > 0 ? -1 : count;
}

// -1 is a mark and not a number, so it is tested before the sum; otherwise -1 and 1 would give 0.
int addCounts(int into, int added) {
    if (into == -1 || added == -1) return -1;
    return into + added;
}

/// Sequence addition.
void addTable(BNFCallTable& into, const BNFCallTable& added) {
    for (const auto& [name, count] : added) {
        auto [entry, inserted] = into.try_emplace(name, count);
        // try_emplace has already stored the full count of a new name; adding it again would
        // double it.
        if (inserted) continue;
        entry->second.min = addCounts(entry->second.min, count.min);
        entry->second.max = addCounts(entry->second.max, count.max);
    }
}

/// Alternative merge: the smaller minimum, the larger maximum, -1 meaning any.
void mergeAlternative(BNFCallTable& into, const BNFCallTable& alternative) {
    for (const auto& [name, count] : alternative) {
        auto [entry, inserted] = into.try_emplace(name, count);
        if (inserted) continue;
        BNFCallCount& merged = entry->second;
        // -1 ranks above every number on both sides, so it loses as a minimum and wins as a
        // maximum: {-1, -1} merged with {2, 3} becomes {2, -1}.
        if (merged.min == -1 || (count.min != -1 && count.min < merged.min)) merged.min = count.min;
        if (merged.max != -1 && (count.max == -1 || count.max > merged.max)) merged.max = count.max;
    }
}

void countElements(const GrfBlock& block, BNFCallTable& table) {
    for (int i = 0; i < block.getCommandCount(); ++i) {
        if (block.getCommand(i)->isBNFCommand()) countRuleCalls(*block.getCommand(i), table);
    }
}

void countAlternatives(const std::vector<const GrfCommand*>& alternatives, BNFCallTable& table) {
    BNFCallTable merged;
    bool first = true;
    for (const GrfCommand* alternative : alternatives) {
        // Each branch counts into a table of its own, since only one of them matches: a rule
        // called once in both of two branches stays at 1, where a shared table would say 2.
        BNFCallTable own;
        if (alternative != nullptr) countRuleCalls(*alternative, own);
        if (first) {
            merged = std::move(own);
            first = false;
        } else {
            mergeAlternative(merged, own);
        }
    }
    addTable(table, merged);
}

} // namespace

void countRuleCalls(const GrfCommand& command, BNFCallTable& table) {
    if (const auto* call = dynamic_cast<const BNFClauseCall*>(&command)) {
        auto [entry, inserted] = table.try_emplace(call->getClause()->getName(), BNFCallCount{1, 1});
        if (!inserted) {
            // An open count is left as it is; incrementing -1 would turn it into 0.
            if (entry->second.min != -1) ++entry->second.min;
            if (entry->second.max != -1) ++entry->second.max;
        }
    } else if (const auto* repetition = dynamic_cast<const BNFMultiplicity*>(&command)) {
        // The body is counted apart so that the bounds scale its own calls only. With A already at
        // {1, 1}, a body calling A once under bounds 2 and 5 adds {2, 5}, which makes {3, 6}.
        BNFCallTable own;
        countElements(*repetition, own);
        // Both bounds count as open unless constantBounds sets them.
        int min = -1;
        int max = -1;
        repetition->getBoundaries().constantBounds(min, max);
        for (auto& [name, count] : own) {
            count.min = scale(count.min, min);
            count.max = scale(count.max, max);
        }
        addTable(table, own);
    } else if (const auto* alternative = dynamic_cast<const BNFDisjunction*>(&command)) {
        std::vector<const GrfCommand*> branches;
        for (int i = 0; i < alternative->getCommandCount(); ++i) {
            if (alternative->getCommand(i)->isBNFCommand()) branches.push_back(alternative->getCommand(i));
        }
        countAlternatives(branches, table);
    } else if (const auto* attempt = dynamic_cast<const BNFTryCatch*>(&command)) {
        BNFCallTable tried;
        countElements(attempt->getTryBlock(), tried);
        BNFCallTable none;
        mergeAlternative(tried, none);
        addTable(table, tried);
    } else if (const auto* junction = dynamic_cast<const BNFAndOrJunction*>(&command)) {
        // countElements goes through the commands of the block, so the left member, read by its
        // own getter, is counted separately.
        if (junction->getLeftMember()->isBNFCommand()) countRuleCalls(*junction->getLeftMember(), table);
        countElements(*junction, table);
    } else if (const auto* window = dynamic_cast<const BNFScanWindow*>(&command)) {
        if (window->getLeftMember()->isBNFCommand()) countRuleCalls(*window->getLeftMember(), table);
    } else if (dynamic_cast<const BNFClause*>(&command) != nullptr ||
               dynamic_cast<const BNFConjunction*>(&command) != nullptr ||
               dynamic_cast<const BNFFindToken*>(&command) != nullptr ||
               dynamic_cast<const BNFIgnore*>(&command) != nullptr ||
               dynamic_cast<const BNFNodeScope*>(&command) != nullptr ||
               dynamic_cast<const BNFMoveAhead*>(&command) != nullptr ||
               dynamic_cast<const BNFRatchet*>(&command) != nullptr ||
               dynamic_cast<const BNFTransformationMode*>(&command) != nullptr) {
        // These kinds count as plain sequences. The static_cast holds only for classes derived
        // from GrfBlock, so a kind added to the list has to be one. A command that fits no branch
        // adds no calls.
        countElements(static_cast<const GrfBlock&>(command), table);
    }
}

BNFRuleCallTable collectRuleCalls(const std::vector<const BNFClause*>& rules) {
    BNFRuleCallTable table;
    for (const BNFClause* rule : rules) {
        for (const BNFClause* definition = rule; definition != nullptr;
             definition = definition->getNewerDefinition()) {
            // The subscript creates a row even for a rule that calls nothing. buildNode depends on
            // it, because it drops an area whose signature has no row.
            countRuleCalls(*definition, table[definition->getSignature()]);
        }
    }
    return table;
}

void writeRules(const BNFRuleCallTable& table, DtaScriptVariable& target) {
    DtaScriptVariable* rules = target.insertNode("rules");
    for (const auto& [signature, calls] : table) {
        DtaScriptVariable* rule = rules->addItem(signature);
        rule->setValue(signature);
        if (calls.empty()) continue;
        DtaScriptVariable* called = rule->insertNode("calls");
        for (const auto& [name, count] : calls) {
            DtaScriptVariable* entry = called->addItem(name);
            auto write = [&](const char* field, int value) {
                DtaScriptVariable* node = entry->insertNode(field);
                if (value == -1) {
                    node->setValue(std::string_view("*"));
                } else {
                    node->setValue(value);
                }
            };
            write("min", count.min);
            write("max", count.max);
        }
    }
}

namespace {

// Builds one area and, by recursion, those below it. An area is followed directly by its
// descendants, and its size counts all of them. With inPlace set, the caller has already chosen
// the node to fill, so none is inserted for this rule.
void buildNode(const BNFRuleCallTable& table, DtaScriptVariable& node,
               const std::vector<BNFMatchingArea>& areas, std::size_t index, UtlTextStream& input,
               bool inPlace) {
    // The recursion goes as deep as the rules nest in the input, so the stack is checked at every
    // level.
    checkNativeStack();
    const BNFMatchingArea& area = areas[index];
    const auto* rule = dynamic_cast<const BNFClause*>(area.rule);
    if (rule == nullptr) return;
    auto found = table.find(rule->getSignature());
    if (found == table.end()) return;
    const BNFCallTable& calls = found->second;
    DtaScriptVariable* target = &node;
    // A rule "items" whose only called rule is "item" gets no node; its contents go straight into
    // the node it was given.
    bool pluralWrapper = calls.size() == 1 && rule->getName() == calls.begin()->first + "s";
    if (!inPlace && !pluralWrapper) target = node.insertNode(rule->getName());
    std::size_t last = index + static_cast<std::size_t>(area.size);
    // What ignore clauses skipped inside the rule does not make it a branch.
    bool leaf = true;
    // Adding size + 1 jumps over a child's whole subtree. With size 3 at index 0 and size 1 at
    // index 1, the children are 1 and 3, and 4 ends the loop.
    for (std::size_t child = index + 1; child <= last;
         child += static_cast<std::size_t>(areas[child].size) + 1) {
        leaf = leaf && areas[child].ignoreClause;
    }
    if (leaf) {
        // begin and end are offsets into the stream's text, end exclusive, so input has to hold
        // the same text as during the parse.
        target->setValue(input.view().substr(static_cast<std::size_t>(area.begin),
                                             static_cast<std::size_t>(area.end - area.begin)));
    }
    for (std::size_t child = index + 1; child <= last;
         child += static_cast<std::size_t>(areas[child].size) + 1) {
        if (areas[child].ignoreClause) continue;
        const auto* childRule = dynamic_cast<const BNFClause*>(areas[child].rule);
        auto called = childRule != nullptr ? calls.find(childRule->getName()) : calls.end();
        if (called == calls.end()) continue;
        // The grammar's maximum decides, not the number of matches, so the shape does not vary
        // with the input: a maximum of 2 or -1 makes a list even for a single match.
        if (called->second.max == 1) {
            buildNode(table, *target, areas, child, input, calls.size() == 1);
        } else {
            DtaScriptVariable* item = target->insertNode(childRule->getName())->pushItem({});
            buildNode(table, *item, areas, child, input, true);
        }
    }
    // Comes last so that the template key replaces any value set above, including one from a child
    // built in place.
    if (!rule->getTemplateKey().empty() && !rule->isGeneric()) target->setValue(rule->getTemplateKey());
}

} // namespace

void buildAST(const BNFRuleCallTable& table, DtaScriptVariable& target, const BNFParseState& run,
              UtlTextStream& input) {
    // The entry rule's area: the first one at the top that no ignore clause made.
    for (std::size_t i = 0; i < run.areas.size(); i += static_cast<std::size_t>(run.areas[i].size) + 1) {
        if (run.areas[i].ignoreClause) continue;
        // The entry rule gets a node of its own under target, unless it is a plural wrapper.
        buildNode(table, target, run.areas, i, input, false);
        return;
    }
}

} // namespace Quarnefold

namespace Quarnefold {

ASTCommand::~ASTCommand() = default;

ASTThisCommand::ASTThisCommand(std::unique_ptr<ExprScriptVariable> variable)
    : variable_(std::move(variable)) {}
// Defined here because the header only declares ExprScriptVariable, and unique_ptr needs the
// complete type to delete it.
ASTThisCommand::~ASTThisCommand() = default;

// reference affects nothing but the name that getName reports.
ASTValueCommand::ASTValueCommand(std::unique_ptr<ExprScriptExpression> value, bool reference)
    : value_(std::move(value)), reference_(reference) {}
ASTValueCommand::~ASTValueCommand() = default;

ASTSlideCommand::ASTSlideCommand(std::unique_ptr<ExprScriptExpression> value, std::string attribute)
    : value_(std::move(value)), attribute_(std::move(attribute)) {}
ASTSlideCommand::~ASTSlideCommand() = default;

} // namespace Quarnefold

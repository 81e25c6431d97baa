/*
 * Turns the flat pre-order list of areas into a tree indexed by input position. The rule items are
 * created first, then collect sorts a begin and an end record for each kept area into nested maps,
 * and the maps are written out in ascending order of position. An area from 3 to 7 thus appears
 * under "3" as begin, key "7", and under "7" as end, key "3".
 */
#include "bnf/MatchingAreas.h"

#include <map>
#include <string>

#include "core/node/DtaScriptVariable.h"

namespace Quarnefold {

namespace {

struct Record {
    bool isEnd;
    DtaScriptVariable* rule;
};

using PositionMap = std::map<int, std::map<int, std::vector<Record>>>;

/// Walks the pre-order vector with an explicit stack: nesting comes from the
/// input and may be deep.
void collect(const std::vector<BNFStoredArea>& areas, DtaScriptVariable& rules, PositionMap& map) {
    struct Open {
        // Index of the last area in this one's subtree; the area is closed once the walk has
        // passed it.
        std::size_t last;
        const BNFStoredArea* area;
        DtaScriptVariable* rule;
    };
    std::vector<Open> open;
    std::size_t i = 0;
    while (i < areas.size() || !open.empty()) {
        // Closes finished areas before the next one opens, innermost first, so an inner end record
        // precedes that of its parent. At the end of the vector this empties the stack.
        while (!open.empty() && (i >= areas.size() || i > open.back().last)) {
            const Open& done = open.back();
            map[done.area->end][done.area->begin].push_back({true, done.rule});
            open.pop_back();
        }
        if (i >= areas.size()) break;
        const BNFStoredArea& area = areas[i];
        if (area.begin == area.end) {
            // Jumps over the area and its subtree: at index 4 with size 2, the walk goes on at 7.
            i += static_cast<std::size_t>(area.size) + 1;
            continue;
        }
        DtaScriptVariable* rule = rules.getArrayNodeFromKey(area.signature);
        map[area.begin][area.end].push_back({false, rule});
        open.push_back({i + static_cast<std::size_t>(area.size), &area, rule});
        ++i;
    }
}

void pushReferences(DtaScriptVariable& list, const std::vector<Record>& records, bool ends) {
    for (const Record& record : records) {
        if (record.isEnd != ends) continue;
        DtaScriptVariable* item = list.pushItem({});
        // A null rule still gets its list item, only without a reference.
        if (record.rule != nullptr) item->setValue(record.rule);
    }
}

} // namespace

void storeMatchingAreas(DtaScriptVariable& target, const std::vector<std::string_view>& signatures,
                        const std::vector<BNFStoredArea>& areas) {
    DtaScriptVariable* areasNode = target.insertNode("areas");
    DtaScriptVariable* rules = target.insertNode("rules");
    for (std::string_view signature : signatures)
        rules->addItem(signature)->setValue(signature);
    PositionMap map;
    // Has to follow the filling of the rules node, since collect looks each signature up there.
    collect(areas, *rules, map);
    for (const auto& [position, byOther] : map) {
        DtaScriptVariable* entry = areasNode->addItem(std::to_string(position));
        for (const auto& [other, records] : byOther) {
            std::string key = std::to_string(other);
            bool begins = false;
            bool ends = false;
            for (const Record& record : records)
                (record.isEnd ? ends : begins) = true;
            if (begins) pushReferences(*entry->insertNode("begin")->addItem(key), records, false);
            if (ends) pushReferences(*entry->insertNode("end")->addItem(key), records, true);
        }
    }
}

} // namespace Quarnefold

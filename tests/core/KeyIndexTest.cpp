#include "core/node/DtaKeyIndex.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "core/node/DtaScriptVariable.h"

using namespace Quarnefold;

namespace {

/// Keys of every kind the index tells apart: short and long (compared in the
/// slot or through the item), decimal, with a NUL inside, and ones that differ
/// only past the inline bytes.
std::string keyOf(unsigned n) {
    switch (n % 5) {
    case 0:
        return std::to_string(n);
    case 1:
        return "k" + std::to_string(n);
    case 2:
        return std::string("n\0", 2) + std::to_string(n);
    case 3:
        return "a long key shared by many " + std::to_string(n);
    default:
        return std::string(DtaKeyIndex::inlineBytes, 'x') + std::to_string(n);
    }
}

} // namespace

// Random entries and removals against a map: removal shifts the slots after
// a freed one, so every key must stay reachable however the probes wrapped.
TEST(KeyIndex, AgreesWithAMapThroughEntriesAndRemovals) {
    std::mt19937 random(7);
    std::map<std::string, std::unique_ptr<DtaScriptVariable>> items;
    DtaKeyIndex index;
    for (int step = 0; step < 20000; ++step) {
        std::string key = keyOf(random() % 3000);
        auto it = items.find(key);
        if (random() % 3 != 0) {
            if (it == items.end()) {
                auto item = std::make_unique<DtaScriptVariable>(nullptr, NameTable::intern(key));
                auto [slot, inserted] = index.tryEmplace(item.get());
                ASSERT_TRUE(inserted) << key;
                ASSERT_EQ(slot->item, item.get());
                items.emplace(key, std::move(item));
            } else {
                auto [slot, inserted] = index.tryEmplace(it->second.get());
                ASSERT_FALSE(inserted) << key;
                ASSERT_EQ(slot->item, it->second.get());
            }
        } else if (it != items.end()) {
            DtaKeyIndex::Slot* slot = index.find(key);
            ASSERT_NE(slot, nullptr) << key;
            index.erase(slot);
            items.erase(it);
        }
        ASSERT_EQ(index.size(), items.size());
    }
    for (unsigned n = 0; n < 3000; ++n) {
        std::string key = keyOf(n);
        auto it = items.find(key);
        DtaKeyIndex::Slot* slot = index.find(key);
        ASSERT_EQ(slot ? slot->item : nullptr, it == items.end() ? nullptr : it->second.get()) << key;
        if (slot) {
            ASSERT_EQ(index.find(slot->item->getNameId()), slot);
        }
    }
    EXPECT_EQ(index.find(std::string_view("n", 1)), nullptr); // a prefix of a key with a NUL
}

// Interned names. Every attribute name, array key and frame name of the parse
// tree is a `NameId`: the parser interns the names it reads once, so a lookup
// compares two integers instead of two texts.
//
// A canonical decimal key ("0", "1", ... up to 2^31 - 1) needs no table entry:
// its id carries the number itself, so pushed items hold no key text until
// somebody asks for it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace Quarnefold {

namespace name_detail {
class Table;
}

using NameId = std::uint32_t;

/// Kind of a local-variable frame, read from its name once when the name is
/// interned ("##stack## block", "##stack## function 'f'", ...).
enum class DtaFrameKind : std::uint8_t {
    None = 0,   ///< not a frame name
    Block,      ///< "##stack## block"
    Catch,      ///< "##stack## catch"
    Foreach,    ///< "##stack## foreach"
    Select,     ///< "##stack## select"
    Switch,     ///< "##stack## switch"
    Specialize, ///< "##stack## specialize"
    Script,     ///< "##stack## script"
    Function,   ///< "##stack## function '...'"
    Clause,     ///< "##stack## clause '...'"
    Other       ///< any other name beginning with "##stack##"
};

class NameTable {
public:
    NameTable() = delete;

    /// The id of no name (a free node made with a null name).
    static constexpr NameId none = 0;
    /// Names that the lookup answers specially; interned before anything else.
    static constexpr NameId project = 1;
    static constexpr NameId thisName = 2;
    static constexpr NameId null = 3;
    /// The empty name (a node named "", unlike one made without a name).
    static constexpr NameId empty = 4;

    /// The hash of a text, the one the table and the arrays' key indexes use.
    static std::uint32_t hashOf(std::string_view text) noexcept {
        std::uint64_t h = 0x9e3779b97f4a7c15ull ^ text.size();
        const char* p = text.data();
        std::size_t n = text.size();
        for (; n >= 8; n -= 8, p += 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            h = (h ^ chunk) * 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
        if (n > 0) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, p, n);
            h = (h ^ chunk) * 0xc4ceb9fe1a85ec53ull;
        }
        h ^= h >> 29;
        h *= 0x9e3779b97f4a7c15ull;
        return static_cast<std::uint32_t>(h >> 32);
    }

    /// The id of the text, entering it in the table when it is new.
    static NameId intern(std::string_view text);
    /// The same, for a text whose `hashOf` is known.
    static NameId intern(std::string_view text, std::uint32_t hash);
    /// The id of the text if one exists, else `none`: a lookup of a name that
    /// was never interned cannot match any node, and must not grow the table.
    static NameId find(std::string_view text);

    /// The text of an id; NUL-terminated, stable for the life of the process.
    /// The text of a decimal id is made on first request. `none` gives "".
    static std::string_view text(NameId id) {
        return isIndex(id) || texts_ == nullptr ? textSlowly(id) : texts_[id];
    }
    static const char* cText(NameId id) { return text(id).data(); }

    /// Whether the text is a canonical decimal key, whose id is `fromIndex(n)`.
    static bool indexOfText(std::string_view text, std::uint32_t& n) {
        return !text.empty() && text[0] >= '0' && text[0] <= '9' && indexOfDigits(text, n);
    }

    /// Decimal ids: the number n as a key, without a table entry.
    static constexpr NameId fromIndex(std::uint32_t n) { return n | decimalBit; }
    static constexpr bool isIndex(NameId id) { return (id & decimalBit) != 0; }
    static constexpr std::uint32_t indexOf(NameId id) { return id & ~decimalBit; }
    /// The largest number that has a decimal id. As an id it is never
    /// given to a text: the table holds fewer names.
    static constexpr std::uint32_t maxIndex = 0x7fffffffu;

    /// The frame kind of a name.
    static DtaFrameKind frameKind(NameId id) {
        return isIndex(id) || frameKinds_ == nullptr ? DtaFrameKind::None : frameKinds_[id];
    }
    /// True when the text of the name begins with "##".
    static bool isInternal(NameId id);

    /// Count of live attributes of that name held by frames. Variable lookup
    /// skips the scan of the callers' frames while it is zero.
    static std::uint32_t liveFrameUses(NameId id) {
        // Decimal names are not counted; answer "maybe" so that callers scan.
        return isIndex(id) || frameUses_ == nullptr ? 1 : frameUses_[id];
    }
    /// Exactly one frame holds an attribute of that name.
    static bool singleFrameUse(NameId id) {
        return !isIndex(id) && frameUses_ != nullptr && frameUses_[id] == 1;
    }
    static void addFrameUse(NameId id) {
        if (isIndex(id) || frameUses_ == nullptr) return;
        ++frameUses_[id];
        if (slotNames_[id] != 0) ++slotNameNodes_;
    }
    static void removeFrameUse(NameId id) {
        if (!isIndex(id) && frameUses_ != nullptr && frameUses_[id] > 0) --frameUses_[id];
    }

    /// Whether a slot of a call frame may bear the name (see `DtaFrameSlots`):
    /// only the names that a user function marked, its own and its
    /// parameters', from its declaration on. A lookup of any other name need
    /// not look for a slot.
    static bool maybeInSlots(NameId id) { return isIndex(id) || slotNames_[id] != 0; }
    /// `addFrameUse` and `removeFrameUse` for a slot's name, which is a
    /// marked name of the table and counted while its slot lives.
    static void addSlotFrameUse(NameId id) { ++frameUses_[id]; }
    static void removeSlotFrameUse(NameId id) {
        if (frameUses_[id] > 0) --frameUses_[id];
    }
    static void markSlotName(NameId id) {
        if (!isIndex(id)) slotNames_[id] = 1;
    }
    /// Counts the attributes of marked names that frames have gained (and
    /// the slots made where the parser expected none): while it stands still,
    /// no frame made since has come to hide a slot (see `DtaFrameSlots::stamp`).
    static std::uint64_t slotNameNodes() { return slotNameNodes_; }
    static void noteSlotNameNode() { ++slotNameNodes_; }

private:
    friend class name_detail::Table;
    static constexpr NameId decimalBit = 0x80000000u;
    /// Per-name arrays of the table, read whenever a node is made or a frame
    /// changes; the table points them at its storage as it grows.
    static std::string_view textSlowly(NameId id);
    static bool indexOfDigits(std::string_view text, std::uint32_t& n);
    static inline const std::string_view* texts_ = nullptr;
    static inline const DtaFrameKind* frameKinds_ = nullptr;
    static inline std::uint32_t* frameUses_ = nullptr;
    static inline std::uint8_t* slotNames_ = nullptr;
    static inline std::uint64_t slotNameNodes_ = 0;
};

} // namespace Quarnefold

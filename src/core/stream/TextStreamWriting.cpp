// The write side of the text stream: the write core with its indentation and
// insert mode, insertion at any position, floating locations and write-once
// texts.
#include "core/stream/UtlTextStream.h"

#include "UtlException.h"

#include <algorithm>
#include <charconv>

namespace Quarnefold {

namespace {

// Stream locations are ints, so a length has to be checked before it is narrowed. It throws before
// anything has been written.
int checkedLength(std::size_t length) {
    if (length > static_cast<std::size_t>(UtlTextStream::MAX_SIZE))
        throw UtlException("a text stream cannot hold more than " + std::to_string(UtlTextStream::MAX_SIZE) +
                           " bytes");
    return static_cast<int>(length);
}

// The C escape of a byte, or 0 when the byte stands for itself.
char escapeLetter(unsigned char c, bool escapeSingleQuote) {
    // The letters follow the codes 7 to 13 in order: a newline, 10, takes index 3, which is 'n'.
    // Other control bytes, NUL among them, give 0 and are copied unescaped.
    if (c >= 7 && c <= 13) return "abtnvfr"[c - 7];
    if (c == '"' || c == '\\') return static_cast<char>(c);
    if (c == '\'' && escapeSingleQuote) return '\'';
    return 0;
}

// A single quote is escaped only in a character literal, while a double quote and a backslash are
// escaped in both kinds. The reservation covers the text and its quotes; escapes may make the
// string grow further.
std::string cLiteral(std::string_view text, char quote) {
    std::string literal;
    literal.reserve(text.size() + 2);
    literal += quote;
    for (char c : text) {
        char letter = escapeLetter(static_cast<unsigned char>(c), quote == '\'');
        if (letter != 0) {
            literal += '\\';
            literal += letter;
        } else {
            literal += c;
        }
    }
    literal += quote;
    return literal;
}

} // namespace

// A location equal to `from` moves as well, so a name set exactly where text is inserted goes on
// naming what followed it.
void UtlTextStream::shiftFloatingLocations(int from, int delta) {
    for (auto& [name, position] : floatingLocations_)
        if (position >= from) position += delta;
}

// Writes over what is there and ignores both insert mode and indentation. The data must lie
// outside the buffer, since reserve may replace it. size_ grows only when the write passes the old
// end.
void UtlTextStream::overwriteAt(const char* data, int length) {
    if (length <= 0) return;
    int at = outputLocation_;
    std::int64_t end = std::int64_t(at) + length;
    if (end >= capacity_) reserve(end);
    std::memcpy(buffer_.get() + at, data, static_cast<std::size_t>(length));
    outputLocation_ = static_cast<int>(end);
    if (outputLocation_ > size_) size_ = outputLocation_;
    grown(at);
}

void UtlTextStream::writeRaw(const char* data, int length) {
    if (!insertMode_) {
        overwriteAt(data, length);
        return;
    }
    int at = outputLocation_;
    std::int64_t end = std::int64_t(size_) + length;
    if (end >= capacity_) reserve(end);
    // The buffer pointer is taken after reserve, as growing may replace the storage. The tail is
    // then moved with memmove because its old and new places can overlap.
    char* base = buffer_.get();
    std::memmove(base + at + length, base + at, static_cast<std::size_t>(size_ - at));
    std::memcpy(base + at, data, static_cast<std::size_t>(length));
    size_ = static_cast<int>(end);
    if (!floatingLocations_.empty()) shiftFloatingLocations(at, length);
    // An insertion before the sent mark pushes sent bytes further on, so the mark moves with them.
    if (at < sentSize_) sentSize_ += length;
    outputLocation_ = at + length;
    grown(at);
}

// A write at the start of a line that holds fewer tabs than the indentation
// replaces those tabs by the indentation; every newline inside the data but
// the last byte is followed by the indentation.
void UtlTextStream::writeIndented(const char* data, int length) {
    const std::int64_t k = static_cast<std::int64_t>(indentation_.size());
    const char* base = buffer_.get();
    int out = outputLocation_;
    int lineStart = out;
    // Looks back over the tabs just before the output location. The line is fresh only if they
    // reach its start; tabs after other text are left alone.
    while (lineStart > 0 && base[lineStart - 1] == '\t')
        --lineStart;
    bool freshLine = lineStart == 0 || base[lineStart - 1] == '\n';
    bool prefix = freshLine && out - lineStart < k;
    int writePosition = prefix ? lineStart : out;
    int replaced = prefix ? out - lineStart : 0;
    // The last byte is left out of the count, so a final newline is not followed by indentation.
    // The next write then finds a fresh line and uses the level in force at that time.
    std::int64_t newlines = length > 1 ? std::count(data, data + length - 1, '\n') : 0;
    // With two tabs of indentation, one tab already on the line and "a\nb\n" to write, total is 2
    // + 4 + 2 = 8 and one tab is replaced, so insert mode grows the stream by 7.
    std::int64_t total = (prefix ? k : 0) + length + newlines * k;

    if (insertMode_) {
        std::int64_t growth = total - replaced;
        std::int64_t end = std::int64_t(size_) + growth;
        if (end >= capacity_) reserve(end);
        char* moved = buffer_.get();
        // The tail starts at `out`, not at writePosition: the replaced tabs are not kept, and the
        // copy below writes over them. A prefix is used only when fewer than k tabs are present,
        // so growth is never negative.
        std::memmove(moved + out + growth, moved + out, static_cast<std::size_t>(size_ - out));
        size_ = static_cast<int>(end);
        if (!floatingLocations_.empty()) shiftFloatingLocations(writePosition, static_cast<int>(growth));
        if (out < sentSize_) sentSize_ += static_cast<int>(growth);
    } else {
        std::int64_t end = writePosition + total;
        if (end >= capacity_) reserve(end);
        if (end > size_) size_ = static_cast<int>(end);
    }

    char* target = buffer_.get() + writePosition;
    if (prefix) target = std::copy(indentation_.begin(), indentation_.end(), target);
    const char* segment = data;
    const char* last = data + length - 1;
    while (segment < data + length) {
        const char* newline = static_cast<const char*>(
            std::memchr(segment, '\n', static_cast<std::size_t>(data + length - segment)));
        // A newline in the last position ends the copy without indentation after it. This has to
        // agree with the count above, or the bytes written would differ from the room made.
        if (newline == nullptr || newline == last) {
            target = std::copy(segment, data + length, target);
            break;
        }
        target = std::copy(segment, newline + 1, target);
        target = std::copy(indentation_.begin(), indentation_.end(), target);
        segment = newline + 1;
    }
    outputLocation_ = static_cast<int>(writePosition + total);
    grown(writePosition);
}

// The common path to writeRaw or writeIndented. An empty write still goes on when there is an
// indentation, because it can complete the tabs of a fresh line.
int UtlTextStream::writeThroughCore(const char* data, int length) {
    if (length <= 0 && indentation_.empty()) return outputLocation_;
    if (length < 0) length = 0;
    // Data that points into this stream's own buffer would be moved or overwritten during the
    // write, so it is copied first. The copy lies outside the buffer, so the call recurses once at
    // most.
    if (length > 0 && aliases(data)) {
        std::string copied(data, static_cast<std::size_t>(length));
        return writeThroughCore(copied.data(), length);
    }
    if (indentation_.empty())
        writeRaw(data, length);
    else
        writeIndented(data, length);
    return outputLocation_;
}

// Goes straight to overwriteAt, so a single character replaces the byte at the output location
// even in insert mode, and gets no indentation.
UtlTextStream& UtlTextStream::writeChar(char c) {
    overwriteAt(&c, 1);
    return *this;
}

UtlTextStream& UtlTextStream::writeText(const char* text) {
    if (text == nullptr) text = "(null)";
    writeBinaryData(text, checkedLength(std::strlen(text)));
    return *this;
}

UtlTextStream& UtlTextStream::writeString(std::string_view text) {
    writeBinaryData(text.data(), checkedLength(text.size()));
    return *this;
}

UtlTextStream& UtlTextStream::writeInt(int n) {
    return writeLong(n);
}

UtlTextStream& UtlTextStream::writeLong(long n) {
    // A 64-bit value needs at most 20 characters with its sign. to_chars adds no terminator, so
    // the length comes from the end pointer it returns.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, n);
    writeBinaryData(digits, static_cast<int>(result.ptr - digits));
    return *this;
}

UtlTextStream& UtlTextStream::writeEndl() {
    return writeString(endOfLine);
}

// Writes the other stream's content here and takes over its floating locations. Their positions
// are rebased before the write, while outputLocation_ still marks where the content begins:
// position 5 written at 20 becomes 25. A name that already exists here is replaced.
UtlTextStream& UtlTextStream::writeStream(UtlTextStream& other) {
    if (&other == this) {
        std::string content = getText();
        auto locations = std::move(floatingLocations_);
        // A moved-from map is valid but its content is unspecified, so it is cleared before the
        // rebased names are put in.
        floatingLocations_.clear();
        for (const auto& [name, position] : locations)
            floatingLocations_[name] = outputLocation_ + position;
        return writeString(content);
    }
    for (const auto& [name, position] : other.floatingLocations_)
        floatingLocations_[name] = outputLocation_ + position;
    other.floatingLocations_.clear();
    // The other stream has given up its names, and this link lets getFloatingLocation on it still
    // find them here.
    other.owner_ = this;
    // All bytes: binary content (a copied file, written bytes) may hold NULs.
    writeBinaryData(other.data(), other.size_);
    return *this;
}

// The text is recorded after the write, so a write that throws does not count as done.
// insertTextOnce uses the same record: a text written by one is refused by the other.
bool UtlTextStream::writeTextOnce(std::string_view text) {
    if (textsWrittenOnce_.contains(text)) return false;
    writeString(text);
    textsWrittenOnce_.emplace(text);
    return true;
}

void UtlTextStream::writeCharLiteral(char c) {
    std::string literal = cLiteral(std::string_view(&c, 1), '\'');
    overwriteAt(literal.data(), static_cast<int>(literal.size()));
}

// Respects insert mode but adds no indentation. It needs none inside the literal, since newlines
// in the text come out as escapes.
int UtlTextStream::writeStringLiteral(std::string_view text) {
    std::string literal = cLiteral(text, '"');
    writeRaw(literal.data(), checkedLength(literal.size()));
    return outputLocation_;
}

// A negative length means up to the end of the source. A range outside the source is refused
// before anything is written, and the sum is 64-bit so that a huge length cannot wrap past the
// test.
bool UtlTextStream::copy(const UtlTextStream& other, int location, int length) {
    if (location < 0 || location > other.size_) return false;
    if (length < 0) length = other.size_ - location;
    if (std::int64_t(location) + length > other.size_) return false;
    if (&other == this) {
        // Source and target may overlap within the one buffer, and the write may replace that
        // buffer, so the range is copied out first.
        std::string copied(
            view().substr(static_cast<std::size_t>(location), static_cast<std::size_t>(length)));
        overwriteAt(copied.data(), length);
    } else {
        overwriteAt(other.data() + location, length);
    }
    return true;
}

// Replaces `length` bytes at `location` by the text; length 0 is a pure insertion. The range is
// cut at the end of the content, but a location beyond the content is refused.
bool UtlTextStream::insertText(std::string_view text, int location, int length) {
    if (location < 0 || length < 0 || location > size_) return false;
    if (!text.empty() && aliases(text.data())) {
        std::string copied(text);
        return insertText(copied, location, length);
    }
    const int textLength = checkedLength(text.size());
    const int end = static_cast<int>(std::min<std::int64_t>(std::int64_t(location) + length, size_));
    // In a stream of 10 bytes, putting 4 bytes over the 3 at location 2 gives end 5, delta 1 and
    // size 11, and the 5 bytes of the tail move from 5 to 6.
    const std::int64_t delta = std::int64_t(textLength) - (end - location);
    const std::int64_t newSize = size_ + delta;
    if (newSize >= capacity_) reserve(newSize);
    if (delta != 0) {
        char* base = buffer_.get();
        std::memmove(base + end + delta, base + end, static_cast<std::size_t>(size_ - end));
        size_ = static_cast<int>(newSize);
        // Places after the range move with its end; a floating location at
        // the very end moves too, so that it keeps naming what follows the
        // range. Places inside the range stay, unless the text got shorter
        // than them.
        const int d = static_cast<int>(delta);
        if (outputLocation_ > end)
            outputLocation_ += d;
        else if (outputLocation_ > size_)
            outputLocation_ = size_;
        for (auto& [name, position] : floatingLocations_) {
            if (position >= end)
                position += d;
            else if (position > size_)
                position = size_;
        }
        // The input location is not shifted with the text; it is only pulled back when the content
        // has become shorter than it.
        if (d < 0 && inputLocation_ > size_) inputLocation_ = size_;
        // After the update, size_ - d is the old size. An extent that matched the old size follows
        // the new one; any other extent stays.
        if (d < 0 && extent_ == size_ - d) extent_ = size_;
    }
    // Bytes already sent to a socket stay sent: text inserted among them
    // moves the mark on, and a replacement of sent bytes goes out again with
    // what follows it.
    if (location < sentSize_) sentSize_ = location == end ? sentSize_ + static_cast<int>(delta) : location;
    if (textLength > 0)
        std::memcpy(buffer_.get() + location, text.data(), static_cast<std::size_t>(textLength));
    grown(location);
    return true;
}

bool UtlTextStream::insertTextOnce(std::string_view text, int location, int length) {
    if (textsWrittenOnce_.contains(text)) return false;
    // A refused range leaves the text unrecorded, so a later call with a valid location can still
    // insert it.
    if (!insertText(text, location, length)) return false;
    textsWrittenOnce_.emplace(text);
    return true;
}

// Adds at the end of the content, wherever the output location is, and leaves that location in
// place. Neither indentation nor insert mode plays a part.
void UtlTextStream::appendData(const char* data, int length) {
    if (length <= 0) return;
    if (aliases(data)) {
        std::string copied(data, static_cast<std::size_t>(length));
        appendData(copied.data(), length);
        return;
    }
    int at = size_;
    std::int64_t end = std::int64_t(at) + length;
    if (end >= capacity_) reserve(end);
    std::memcpy(buffer_.get() + at, data, static_cast<std::size_t>(length));
    size_ = static_cast<int>(end);
    grown(at);
}

// Gives the bytes just before the output location, whichever call put them there, and fewer than n
// near the start of the stream.
std::string UtlTextStream::getLastWrittenChars(int n) const {
    if (n <= 0) return {};
    int count = std::min(n, outputLocation_);
    return std::string(buffer_.get() + outputLocation_ - count, static_cast<std::size_t>(count));
}

// A zero or negative n leaves the level alone. updatePlainEnd is called after indentation_ is
// changed, here and on both paths of decrementIndentLevel.
void UtlTextStream::incrementIndentLevel(int n) {
    if (n > 0) indentation_.append(static_cast<std::size_t>(n), '\t');
    updatePlainEnd();
}

bool UtlTextStream::decrementIndentLevel(int n) {
    // Going below zero is reported but still takes effect: at level 2, a decrement of 3 leaves
    // level 0 and returns false. A negative n clears the level in the same way.
    if (n < 0 || static_cast<std::size_t>(n) > indentation_.size()) {
        indentation_.clear();
        updatePlainEnd();
        return false;
    }
    indentation_.resize(indentation_.size() - static_cast<std::size_t>(n));
    updatePlainEnd();
    return true;
}

// --- floating locations ----------------------------------------------------------

bool UtlTextStream::newFloatingLocation(const std::string& name) {
    // A name that already exists is moved to the current output location, and the result is true
    // in that case too.
    floatingLocations_[name] = outputLocation_;
    return true;
}

// The position is stored as given, with no check against the size.
void UtlTextStream::setFloatingLocation(const std::string& name, int position) {
    floatingLocations_[name] = position;
}

int UtlTextStream::getFloatingLocation(const std::string& name, UtlTextStream*& holder) {
    // Searches this stream first, then its owners one after the other, so the nearest definition
    // of a name wins. The position counts within the stream returned as holder.
    for (UtlTextStream* stream = this; stream != nullptr; stream = stream->owner_) {
        auto found = stream->floatingLocations_.find(name);
        if (found != stream->floatingLocations_.end()) {
            holder = stream;
            return found->second;
        }
        // Ends the walk when the owners lead back to this stream, which would otherwise go round
        // for ever on an unknown name.
        if (stream->owner_ == this) break;
    }
    holder = nullptr;
    return -1;
}

// Erases the name only from the nearest stream that has it. If an owner further up holds the same
// name, the next lookup finds that one.
int UtlTextStream::removeFloatingLocation(const std::string& name, UtlTextStream*& holder) {
    int position = getFloatingLocation(name, holder);
    if (holder != nullptr) holder->floatingLocations_.erase(name);
    return position;
}

} // namespace Quarnefold

#include "core/stream/UtlTextStream.h"

#include "UtlException.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

namespace Quarnefold {

namespace {

// Storage starts small and doubles: streams made with the habitual capacity
// of two million bytes are mostly scratch buffers of a few lines.
constexpr std::int64_t FIRST_STORAGE = 256;

int countNewlines(const char* begin, const char* end) {
    int count = 0;
    while (begin < end) {
        const void* found = std::memchr(begin, '\n', static_cast<std::size_t>(end - begin));
        if (found == nullptr) break;
        ++count;
        begin = static_cast<const char*>(found) + 1;
    }
    return count;
}

} // namespace

UtlTextStream::UtlTextStream(int /*capacity*/) {}

UtlTextStream::UtlTextStream(std::string_view text) {
    appendData(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), MAX_SIZE + std::size_t(1))));
}

UtlTextStream::~UtlTextStream() = default;

std::string_view UtlTextStream::viewFrom(int location) const {
    if (location < 0 || location >= size_) return {};
    return {buffer_.get() + location, static_cast<std::size_t>(size_ - location)};
}

bool UtlTextStream::setOutputLocation(int location) {
    if (location < 0 || location > size_) return false;
    outputLocation_ = location;
    return true;
}

void UtlTextStream::reserve(std::int64_t needed) {
    if (needed < capacity_) return;
    if (needed > MAX_SIZE)
        throw UtlException("a text stream cannot hold more than " + std::to_string(MAX_SIZE) + " bytes");
    std::int64_t capacity = capacity_ > 0 ? capacity_ : FIRST_STORAGE;
    while (capacity <= needed)
        capacity *= 2;
    capacity = std::min<std::int64_t>(capacity, std::int64_t(MAX_SIZE) + 1);
    char* storage = static_cast<char*>(std::realloc(buffer_.get(), static_cast<std::size_t>(capacity)));
    if (storage == nullptr) throw std::bad_alloc();
    (void)buffer_.release();
    buffer_.reset(storage);
    capacity_ = static_cast<int>(capacity);
    updatePlainEnd();
}

// --- callbacks ----------------------------------------------------------------

void UtlTextStream::setEndOfInputCallback(UtlEndOfInputCallback callback, int data) {
    endOfInputCallback_ = callback;
    endOfInputData_ = callback != nullptr ? data : 0;
}

void UtlTextStream::setCloseCallback(UtlCloseCallback callback, int data) {
    closeCallback_ = callback;
    closeData_ = callback != nullptr ? data : 0;
}

bool UtlTextStream::close() {
    return closeCallback_ == nullptr || closeCallback_(*this, closeData_);
}

bool UtlTextStream::fetchMore() {
    // Bytes that arrive during a cut would land in the hidden tail and be lost
    // when the cut is undone, so a cut stream asks for nothing.
    if (endOfInputCallback_ == nullptr || isCut()) return false;
    int before = size_;
    endOfInputCallback_(*this, endOfInputData_);
    return size_ > before;
}

int UtlTextStream::readCharAtEnd() {
    if (fetchMore() && inputLocation_ < size_) return static_cast<unsigned char>(buffer_[inputLocation_++]);
    return -1;
}

int UtlTextStream::fetchByteAt(int position) {
    if (position == size_) fetchMore();
    return position < size_ ? static_cast<unsigned char>(buffer_[position]) : -1;
}

// --- truncation ----------------------------------------------------------------

UtlTextStreamBounds UtlTextStream::resize(int location) {
    UtlTextStreamBounds bounds;
    if (location < 0 || location >= size_) return bounds;
    bounds.oldSize = size_;
    bounds.oldInputLocation = inputLocation_;
    bounds.oldOutputLocation = outputLocation_;
    bounds.cutByte = buffer_[location];
    size_ = location;
    contentVersion_ = newContentVersion();
    inputLocation_ = std::min(inputLocation_, location);
    outputLocation_ = std::min(outputLocation_, location);
    // What is written over the cut is new to a socket.
    sentSize_ = std::min(sentSize_, location);
    return bounds;
}

void UtlTextStream::restoreSize(const UtlTextStreamBounds& bounds) {
    if (!bounds.isCut()) return;
    // Nothing was written over the byte at the cut (the content is never
    // NUL-terminated in place), so bringing the size back is enough. A record
    // that outlived a rewrite of the content restores no more than is stored.
    size_ = std::min(bounds.oldSize, extent_);
    contentVersion_ = newContentVersion();
    outputLocation_ = std::min(bounds.oldOutputLocation, size_);
    inputLocation_ = std::min(bounds.oldInputLocation, size_);
}

// --- lines and columns -----------------------------------------------------------

void UtlTextStream::setLineDirective(int line) {
    lineDirectiveLine_ = line;
    lineDirectiveLocation_ = inputLocation_;
    lineCachePosition_ = -1;
}

int UtlTextStream::getLineNumber() const {
    int position = inputLocation_;
    if (position <= lineDirectiveLocation_) return lineDirectiveLine_;
    const char* base = buffer_.get();
    if (lineCachePosition_ < lineDirectiveLocation_) {
        lineCachePosition_ = lineDirectiveLocation_;
        lineCacheCount_ = 0;
    }
    if (position >= lineCachePosition_)
        lineCacheCount_ += countNewlines(base + lineCachePosition_, base + position);
    else
        lineCacheCount_ -= countNewlines(base + position, base + lineCachePosition_);
    lineCachePosition_ = position;
    cacheSetAt(position);
    // A '#line' directive may name any int: the lines after it stop at the largest.
    std::int64_t line = std::int64_t{lineDirectiveLine_} + lineCacheCount_;
    return static_cast<int>(std::min<std::int64_t>(line, std::numeric_limits<int>::max()));
}

int UtlTextStream::getColumnNumber() const {
    return columnOf(inputLocation_, inputColumnCache_);
}

int UtlTextStream::getOutputColumnNumber() const {
    return columnOf(outputLocation_, outputColumnCache_);
}

int UtlTextStream::columnOf(int position, ColumnCache& cache) const {
    // Scripts ask for the column at every token, often on one long line, so
    // the search for the line start begins where the previous answer left it.
    const char* base = buffer_.get();
    int from = 0;
    if (cache.position >= 0 && position >= cache.position) {
        from = cache.position;
    } else if (cache.position >= 0 && position >= cache.lineStart) {
        cache.position = position;
        cacheSetAt(position);
        return position - cache.lineStart + 1;
    }
    const void* found =
        position > from ? memrchr(base + from, '\n', static_cast<std::size_t>(position - from)) : nullptr;
    if (found != nullptr)
        cache.lineStart = static_cast<int>(static_cast<const char*>(found) - base) + 1;
    else if (from == 0)
        cache.lineStart = 0;
    cache.position = position;
    cacheSetAt(position);
    return position - cache.lineStart + 1;
}

void UtlTextStream::forgetCachesFrom(int position) const {
    if (position < lineCachePosition_) lineCachePosition_ = -1;
    if (position < outputLineCachePosition_) outputLineCachePosition_ = -1;
    if (position < inputColumnCache_.position) inputColumnCache_.position = -1;
    if (position < outputColumnCache_.position) outputColumnCache_.position = -1;
    cacheCeiling_ = std::max({lineCachePosition_, outputLineCachePosition_, inputColumnCache_.position,
                              outputColumnCache_.position});
}

int UtlTextStream::getOutputLineNumber() const {
    // Templates ask after almost every write, so the count goes on from the
    // previous answer rather than from the start.
    const int position = outputLocation_;
    if (position == 0) return 1;
    const char* base = buffer_.get();
    if (outputLineCachePosition_ < 0) {
        outputLineCachePosition_ = 0;
        outputLineCacheCount_ = 0;
    }
    if (position >= outputLineCachePosition_)
        outputLineCacheCount_ += countNewlines(base + outputLineCachePosition_, base + position);
    else
        outputLineCacheCount_ -= countNewlines(base + position, base + outputLineCachePosition_);
    outputLineCachePosition_ = position;
    cacheSetAt(position);
    return 1 + outputLineCacheCount_;
}

std::string UtlTextStream::getLocationPrefix(bool lineOnly) const {
    std::size_t slash = fileName_.find_last_of("/\\");
    std::string prefix = slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
    prefix += '(';
    prefix += std::to_string(getLineNumber());
    if (!lineOnly) {
        prefix += ',';
        prefix += std::to_string(getColumnNumber());
    }
    prefix += "): ";
    return prefix;
}

// --- comparison ------------------------------------------------------------------

namespace {

int firstDifference(std::string_view a, std::string_view b) {
    return static_cast<int>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
}

} // namespace

bool UtlTextStream::equals(const UtlTextStream& other, int& index) const {
    if (size_ != other.size_) {
        index = -1;
        return false;
    }
    index = firstDifference(view(), other.view());
    return index == size_;
}

bool UtlTextStream::equalsFromInputLocation(const UtlTextStream& other, int& index) const {
    std::string_view mine = viewFrom(inputLocation_);
    std::string_view theirs = other.viewFrom(other.inputLocation_);
    if (mine.size() != theirs.size()) {
        index = -1;
        return false;
    }
    int offset = firstDifference(mine, theirs);
    if (offset < static_cast<int>(mine.size())) {
        index = inputLocation_ + offset;
        return false;
    }
    index = size_;
    return true;
}

} // namespace Quarnefold

// The one text buffer of the library. Every script is parsed from one, every
// input that a grammar scans is one, and every text the library produces is
// written into one. Bytes carry no encoding; scanners answer 0..255, or -1 at
// the end of input.
//
// The buffer keeps its logical size apart from its storage: a truncation only
// lowers the size, so the bytes behind the cut survive and `restoreSize` is
// cheap enough to run on every backtrack. An empty stream allocates nothing.
// Positions are 32-bit, as scripts see them; a stream refuses to grow past
// what a 32-bit position can address.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/context/ShortCuts.h"

namespace Quarnefold {

namespace platform {
class File;
}

class UtlTextStream;

/// Hashes texts and views alike, so that a view is looked up without a copy.
struct UtlTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};
using UtlTextSet = std::unordered_set<std::string, UtlTextHash, std::equal_to<>>;

/// What `resize` cut, handed back to `restoreSize`. An old size of -1 means
/// nothing was cut and restoring does nothing.
struct UtlTextStreamBounds {
    int oldSize = -1;
    int oldInputLocation = -1;
    int oldOutputLocation = -1;
    char cutByte = 0;

    bool isCut() const { return oldSize >= 0; }
};

/// Called when a scanner needs a byte past the end; it may append bytes (see
/// `appendData`). `data` is whatever was given at installation (a socket).
using UtlEndOfInputCallback = void (*)(UtlTextStream& stream, int data);
/// Called by `close`; its answer is the answer of `close`.
using UtlCloseCallback = bool (*)(UtlTextStream& stream, int data);

class UtlTextStream {
public:
    /// Open flags of the file constructor.
    static constexpr int READ_FILE = 1;
    static constexpr int OPTIONAL_FILE = 2;
    static constexpr int SEARCH_INCLUDE_PATHS = 8;

    /// The capacity callers state by habit. It is only a hint: storage grows
    /// with the content, so an unused scratch stream costs nothing.
    static constexpr int DEFAULT_CAPACITY = 2000000;
    /// The largest content a stream holds: one byte is kept spare so that a
    /// C string can always be made of the content.
    static constexpr int MAX_SIZE = 0x7ffffffe;

    /// The end of line of the project's text mode: "\r\n" for DOS (the
    /// default), "\n" otherwise. `writeEndl` writes it.
    static inline std::string endOfLine = "\r\n";

    // --- construction -------------------------------------------------------

    /// An empty stream; `capacity` is a hint and nothing is allocated yet.
    explicit UtlTextStream(int capacity = DEFAULT_CAPACITY);
    /// A stream bearing `fileName` and `openFlags`; with READ_FILE, loaded
    /// from the virtual file of that name, else from disk (through the include
    /// paths with SEARCH_INCLUDE_PATHS), at most `maximum` bytes when it is
    /// not negative. Both locations stay 0.
    /// Throws "impossible to find file \"N\" into include paths",
    /// "impossible to open file \"N\" for reading" (unless OPTIONAL_FILE) and
    /// "an error has occurred while reading file \"N\"".
    UtlTextStream(const std::string& fileName, int openFlags, int capacity = DEFAULT_CAPACITY,
                  int maximum = -1);
    /// Reads the whole open file and closes it (also when reading fails);
    /// `openFlags` is READ_FILE. Throws
    /// "error [32] has occurred while reading bytes of file \"N\"".
    UtlTextStream(const std::string& fileName, std::FILE* file, int capacity = DEFAULT_CAPACITY);
    /// A stream whose content is `text`, both locations at 0, no file name.
    explicit UtlTextStream(std::string_view text);
    explicit UtlTextStream(const char* text) : UtlTextStream(std::string_view(text ? text : "")) {}
    explicit UtlTextStream(const std::string& text) : UtlTextStream(std::string_view(text)) {}

    /// A new empty stream for the output file `fileName`: unless a virtual
    /// file of that name exists, the file is created or truncated on disk
    /// (creating its directories when needed). Null when it cannot be created.
    static std::unique_ptr<UtlTextStream> createOutputFile(const std::string& fileName);

    /// A new stream on the virtual file `name`, else on the first disk file
    /// of the include-path lookup that opens, read whole (`fileName` and
    /// `found` are then the path that opened). Null when nothing opens.
    static std::unique_ptr<UtlTextStream> openInputFileFromIncludePath(const std::string& name,
                                                                       std::string& found);
    /// As `openInputFileFromIncludePath`, for exactly that name.
    static std::unique_ptr<UtlTextStream> openInputFile(const std::string& name);
    /// Whether a virtual file of that name exists (see UtlVirtualFiles).
    static bool existVirtualFile(const std::string& name);
    /// A virtual file (`found` = the name) or a disk file along the
    /// include-path lookup (`found` = the path that opens).
    static bool existInputFileFromIncludePath(const std::string& name, std::string& found);

    /// Frees the content; saves nothing and calls no callback.
    ~UtlTextStream();
    UtlTextStream(const UtlTextStream&) = delete;
    UtlTextStream& operator=(const UtlTextStream&) = delete;

    // --- record ---------------------------------------------------------------

    int getSize() const { return size_; }
    /// Names this stream and its content at once: drawn afresh when the
    /// stream is made and at every change of its content (a write, an append,
    /// a cut or its undoing), and never drawn twice in a process. A memo keyed
    /// by it cannot take another stream, even one made at the same address,
    /// or this one rewritten, for what it saw.
    std::uint64_t getContentVersion() const { return contentVersion_; }
    /// Bytes of storage allocated (0 for a stream that never held anything).
    int getCapacity() const { return capacity_; }
    /// The content, buffer[0 .. size). Not NUL-terminated; valid until the
    /// next write.
    const char* data() const { return buffer_.get(); }
    std::string_view view() const { return {buffer_.get(), static_cast<std::size_t>(size_)}; }
    std::string getText() const { return std::string(view()); }
    /// The content from `location` to the end (empty outside the content).
    std::string_view viewFrom(int location) const;

    int getInputLocation() const { return inputLocation_; }
    /// Accepted only within 0 .. size; false (nothing changes) otherwise.
    bool setInputLocation(int location) {
        if (location < 0 || location > size_) return false;
        inputLocation_ = location;
        return true;
    }
    int getOutputLocation() const { return outputLocation_; }
    /// Accepted only within 0 .. size; false (nothing changes) otherwise.
    bool setOutputLocation(int location);

    const std::string& getFileName() const { return fileName_; }
    void setFileName(const std::string& fileName) { fileName_ = fileName; }
    int getOpenFlags() const { return openFlags_; }

    bool getInsertMode() const { return insertMode_; }
    void setInsertMode(bool insertMode) {
        insertMode_ = insertMode;
        updatePlainEnd();
    }

    /// The stream into which this one was written by `writeStream`, or the
    /// enclosing output of a nested one; floating-location lookups continue
    /// there. Not owned: it must outlive its lookups.
    UtlTextStream* getOwner() const { return owner_; }
    void setOwner(UtlTextStream* owner) { owner_ = owner != this ? owner : nullptr; }

    // --- callbacks and closing -------------------------------------------------

    /// A null callback removes it.
    void setEndOfInputCallback(UtlEndOfInputCallback callback, int data);
    UtlEndOfInputCallback getEndOfInputCallback() const { return endOfInputCallback_; }
    void setCloseCallback(UtlCloseCallback callback, int data);
    /// The close callback's answer, or true when none is installed.
    bool close();

    // --- truncation -------------------------------------------------------------

    /// For 0 <= location < size: the size becomes `location`, and the input and
    /// output locations come down to it when they lie beyond. The bytes behind
    /// the cut are kept for `restoreSize`. Any other location changes nothing
    /// and the record says so.
    UtlTextStreamBounds resize(int location);
    /// Undoes a `resize`: the saved byte, the size and both locations return.
    void restoreSize(const UtlTextStreamBounds& bounds);
    /// Whether a `resize` cut hides bytes behind the size. The end-of-input
    /// callback is not called while it does.
    bool isCut() const { return extent_ > size_; }

    // --- lines and columns ------------------------------------------------------

    /// The byte at the input location is on line `line` (for `#line`).
    void setLineDirective(int line);
    /// The line directive's line plus the newlines between its base and the
    /// input location; just the directive's line before its base.
    int getLineNumber() const;
    /// 1-based column of the input location.
    int getColumnNumber() const;
    /// 1 plus the newlines before the output location.
    int getOutputLineNumber() const;
    /// 1-based column of the output location.
    int getOutputColumnNumber() const;
    /// The base name of the file name, then "(line): " when `lineOnly`, else
    /// "(line,column): ".
    std::string getLocationPrefix(bool lineOnly) const;

    // --- comparison -------------------------------------------------------------

    /// Same size and bytes. `index`: -1 for different sizes, the first
    /// differing position, or the size when equal.
    bool equals(const UtlTextStream& other, int& index) const;
    /// Compares both streams from their input locations to their ends; `index`
    /// as for `equals`, positions being those of this stream.
    bool equalsFromInputLocation(const UtlTextStream& other, int& index) const;

    // --- scanning: single bytes -------------------------------------------------

    /// The next byte, consumed; -1 at the end of input (after asking the
    /// end-of-input callback once, when one is installed).
    int readChar() {
        if (inputLocation_ < size_) return static_cast<unsigned char>(buffer_[inputLocation_++]);
        return readCharAtEnd();
    }
    /// The next byte, not consumed; -1 when none is present. Never calls the
    /// end-of-input callback.
    int peekChar() const {
        return inputLocation_ < size_ ? static_cast<unsigned char>(buffer_[inputLocation_]) : -1;
    }
    /// One byte back; false at location 0.
    bool goBack();
    /// Appends the next n bytes to `text` (up to a NUL among them, though all
    /// n are consumed); false when fewer arrive, after consuming what there is.
    bool readChars(int n, std::string& text);
    /// `text` = the n bytes before the input location (fewer at the start);
    /// false for a negative n.
    bool getLastReadChars(int n, std::string& text) const;

    // --- scanning: skippers (each leaves the first byte it keeps unread) ---------

    /// Bytes 0..32. False at the end of input.
    bool skipBlanks();
    /// Space and tab. False at the end of input.
    bool skipSpaces();
    /// Bytes 0..32 except CR and LF. False at the end of input.
    bool skipLineBlanks();
    /// One "//" (through its LF) or "/* */" comment. False, with the location
    /// restored, when none starts here or a "/*" is never closed.
    bool skipComment();
    /// As `skipComment`, but "//!" and "/*!" are no comments.
    bool skipCommentExceptDoxygen();
    /// Blanks and comments repeatedly. False at the end of input.
    bool skipEmptyCpp();
    bool skipEmptyCppExceptDoxygen();
    /// Blanks and "<!-- -->" comments. False at the end, also inside a comment.
    bool skipEmptyHTML();
    /// Blanks and "--" comments through their line end. False at the end.
    bool skipEmptyAda();
    /// A '%' line and the '%' lines that follow it; false when no '%' is next.
    bool skipEmptyLaTeX();

    // --- scanning: tokens -------------------------------------------------------
    // The string_view forms answer a view into the content, valid until the
    // next write; the std::string forms copy it.

    /// A run of letters, digits, '_' and the bytes 224, 226, 231-234, 238, 244,
    /// 249, 251. False with `text` empty when the run is empty.
    bool readWord(std::string& text);
    bool readWord(std::string_view& text);
    /// An ASCII identifier. False with `text` unchanged when none.
    bool readIdentifier(std::string& text);
    bool readIdentifier(std::string_view& text);
    /// Optional '-', then digits; a value beyond 32 bits saturates.
    bool readInt(int& value);
    /// Hexadecimal digits, wrapping at 32 bits.
    bool readHexadecimal(std::uint32_t& value);
    /// Optional sign, digits, optionally '.' and digits, optionally an
    /// exponent. "1..5" reads 1; "5." reads 5 with its point; ".5" fails.
    bool readDouble(double& value);
    /// A double-quoted C literal with escapes. Throws "cannot define a string
    /// of more than 32760 characters" for a longer value.
    bool readString(std::string& text);
    /// A Python literal: single or double quotes, or three of either.
    bool readPythonString(std::string& text);
    /// A double-quoted Ada literal, two quotes standing for one.
    bool readAdaString(std::string& text);
    /// A single-quoted C character; `value` may exceed a byte for numeric escapes.
    bool readCChar(int& value);
    /// A `readString` literal, else a `readCChar` literal as a one-byte text.
    bool readStringOrCChar(std::string& text);
    /// Bytes up to the next LF, without it and without a CR before it; a CR
    /// right after the LF is consumed when it is already there. False only at
    /// the end of input with nothing read.
    bool readLine(std::string& text);
    bool readLine(std::string_view& text);
    /// Bytes up to the first `c` or NUL, which stays unread. False at the end
    /// of input, location restored.
    bool readUptoChar(char c, std::string& text);
    /// Bytes up to the first byte of `chars` or NUL, which stays unread.
    bool readUptoJustOneChar(std::string_view chars, std::string& text);

    // --- scanning: matchers and searches ----------------------------------------

    bool readIfEqualToChar(char c) {
        if (inputLocation_ < size_) {
            if (buffer_[inputLocation_] != c) return false;
            ++inputLocation_;
            return true;
        }
        return readIfEqualToCharAtEnd(c);
    }
    /// Consumes `text` when the input continues with it; an empty text matches.
    bool readIfEqualTo(std::string_view text);
    /// As `readIfEqualTo`, ASCII letters compared without case.
    bool readIfEqualToIgnoreCase(std::string_view text);
    /// Consumes an identifier only when it is `text`.
    bool readIfEqualToIdentifier(std::string_view text);
    /// Moves just past the next occurrence of `text`; false, location
    /// restored, when there is none.
    bool findString(std::string_view text);
    /// As `findString` for occurrences that start before `end` (the input
    /// location is always tried); a match may run beyond `end`.
    bool findStringBefore(std::string_view text, int end);

    // --- writing ----------------------------------------------------------------
    // Writes go to the output location through the write core, which honours
    // the indentation and the insert mode. Beyond MAX_SIZE they throw.

    /// The write core; answers the new output location.
    int writeBinaryData(const char* data, int length) {
        // A plain overwrite (no indentation, no insert mode) that fits the
        // storage: the core would make this very copy. Bytes taken from the
        // content itself are all read before any is written, as the core's
        // copy of them would be, and nothing is reallocated here.
        if (shortCutsEnabled() && length > 0 && std::int64_t(outputLocation_) + length < plainEnd_) {
            const int at = outputLocation_;
            moveBytes(buffer_.get() + at, data, length);
            outputLocation_ = at + length;
            if (outputLocation_ > size_) size_ = outputLocation_;
            grown(at);
            return outputLocation_;
        }
        return writeThroughCore(data, length);
    }
    /// One byte at the output location, overwriting: no indentation, no insert.
    UtlTextStream& writeChar(char c);
    /// A null pointer writes "(null)".
    UtlTextStream& writeText(const char* text);
    UtlTextStream& writeString(std::string_view text);
    UtlTextStream& writeInt(int n);
    UtlTextStream& writeLong(long n);
    UtlTextStream& writeEndl();
    /// Takes over `other`'s floating locations (shifted to the output
    /// location), becomes its owner and writes its whole content.
    UtlTextStream& writeStream(UtlTextStream& other);
    /// Writes `text` unless it was written once already; true when written.
    bool writeTextOnce(std::string_view text);
    /// `c` as a C character literal; overwrite only, no indentation.
    void writeCharLiteral(char c);
    /// `text` as a C string literal; insert mode honoured, no indentation.
    /// Answers the new output location.
    int writeStringLiteral(std::string_view text);
    /// Writes `length` bytes of `other` from `location` (negative length: to
    /// its end), overwriting; false when the range is not inside its content.
    bool copy(const UtlTextStream& other, int location, int length);
    /// Replaces the `length` bytes at `location` (clipped to the size) by
    /// `text`; the bytes after them, the output location and the floating
    /// locations at or after the range's end move with the difference. False
    /// for a negative location or length, or a location beyond the size.
    bool insertText(std::string_view text, int location, int length);
    /// `insertText` unless `text` was written once already.
    bool insertTextOnce(std::string_view text, int location, int length);
    /// Appends at the end of the content, whatever the output location, the
    /// indentation and the insert mode. End-of-input callbacks feed a stream
    /// through it.
    void appendData(const char* data, int length);
    /// The n bytes before the output location (fewer at the start).
    std::string getLastWrittenChars(int n) const;

    /// Adds n tabs to the indentation.
    void incrementIndentLevel(int n = 1);
    /// Removes n characters of indentation; with fewer (or n < 0) empties it
    /// and answers false.
    bool decrementIndentLevel(int n = 1);
    const std::string& getIndentation() const { return indentation_; }

    // --- floating locations -----------------------------------------------------

    /// Names the output location; always true.
    bool newFloatingLocation(const std::string& name);
    void setFloatingLocation(const std::string& name, int position);
    /// The position of `name` here, else in the owner, and so on up; `holder`
    /// gets the stream that holds it. -1 and null when none does.
    int getFloatingLocation(const std::string& name, UtlTextStream*& holder);
    /// As `getFloatingLocation`, and removes the name from its holder.
    int removeFloatingLocation(const std::string& name, UtlTextStream*& holder);
    const std::map<std::string, int>& getFloatingLocations() const { return floatingLocations_; }

    // --- sending -----------------------------------------------------------------

    /// The content that no socket has been sent yet: from the sent mark to the
    /// end. A stream attached to a socket sends each byte once.
    std::string_view getUnsent() const {
        const int from = sentSize_ < size_ ? sentSize_ : size_;
        return {buffer_.get() + from, static_cast<std::size_t>(size_ - from)};
    }
    /// Everything in the content counts as sent.
    void markSent() { sentSize_ = size_; }

    // --- files ------------------------------------------------------------------

    /// Writes the whole content to `fileName` (a virtual file of that name
    /// takes it instead). Throws "unable to copy a stream into file 'N'" and
    /// "error [32] has occurred while saving bytes into file \"N\"".
    void saveIntoFile(const std::string& fileName, bool createDirectories) const;
    /// As `saveIntoFile`, appending. Throws "unable to append a stream into
    /// file 'N'" and "error [32] has occurred while appending bytes into file
    /// \"N\"".
    void appendIntoFile(const std::string& fileName, bool createDirectories) const;

    /// Re-indents the whole content as C++ or Java text; true only when it
    /// changed.
    bool indentAsCpp();

private:
    static std::unique_ptr<UtlTextStream> openInput(const std::string& name, std::string& found, bool search);
    int readCharAtEnd();
    bool readIfEqualToCharAtEnd(char c);
    /// Asks the end-of-input callback for more bytes; true when some arrived.
    bool fetchMore();
    /// The byte at `position`, or -1 past the end after `fetchMore`.
    int byteAt(int position) {
        if (position < size_) return static_cast<unsigned char>(buffer_[position]);
        return fetchByteAt(position);
    }
    int fetchByteAt(int position);
    bool skipOneComment(bool exceptDoxygen);
    bool skipEmptyCppImpl(bool exceptDoxygen);
    bool readEscape(int& position, int& value, bool inString);
    bool readQuotedString(std::string& text, char quote, bool allowTriple);

    /// Makes room for `needed` bytes of content plus the spare byte; throws
    /// beyond MAX_SIZE.
    void reserve(std::int64_t needed);
    /// The content changed from `position` on.
    void touched(int position) {
        contentVersion_ = newContentVersion();
        if (position < cacheCeiling_) forgetCachesFrom(position);
    }
    /// Drops the line and column caches at or after `position`.
    void forgetCachesFrom(int position) const;
    /// A cache now holds `position`.
    void cacheSetAt(int position) const {
        if (position > cacheCeiling_) cacheCeiling_ = position;
    }
    /// `plainEnd_` after a change of the insert mode, the indentation or the storage.
    void updatePlainEnd() { plainEnd_ = !insertMode_ && indentation_.empty() ? capacity_ : 0; }
    /// Moves `n` bytes, `sizeof(Word)` <= n <= 2 * `sizeof(Word)`, as two
    /// overlapping words, both read before either is written.
    template <typename Word>
    static void moveHeadAndTail(char* to, const char* from, std::size_t n) {
        Word head, tail;
        std::memcpy(&head, from, sizeof(Word));
        std::memcpy(&tail, from + n - sizeof(Word), sizeof(Word));
        std::memcpy(to, &head, sizeof(Word));
        std::memcpy(to + n - sizeof(Word), &tail, sizeof(Word));
    }
    /// memmove for the short texts that make most writes, inline: every byte
    /// is read before any is written.
    static void moveBytes(char* to, const char* from, int length) {
        const std::size_t n = static_cast<std::size_t>(length);
        if (n > 16) {
            std::memmove(to, from, n);
        } else if (n >= 8) {
            moveHeadAndTail<std::uint64_t>(to, from, n);
        } else if (n >= 4) {
            moveHeadAndTail<std::uint32_t>(to, from, n);
        } else {
            const char first = from[0], middle = from[n / 2], last = from[n - 1];
            to[0] = first;
            to[n / 2] = middle;
            to[n - 1] = last;
        }
    }
    /// The library runs in one thread at a time, like all its global state.
    static std::uint64_t newContentVersion() {
        static std::uint64_t last = 0;
        return ++last;
    }
    /// The content changed from `position` on and may have grown.
    void grown(int position) {
        touched(position);
        if (size_ > extent_) extent_ = size_;
    }
    bool aliases(const char* data) const {
        const char* base = buffer_.get();
        return base != nullptr && data >= base && data < base + capacity_;
    }
    /// `writeBinaryData` in every case: indentation, insert mode, growth.
    int writeThroughCore(const char* data, int length);
    void shiftFloatingLocations(int from, int delta);
    /// Overwrites at the output location: no indentation, no insertion.
    void overwriteAt(const char* data, int length);
    /// Writes at the output location honouring the insert mode only.
    void writeRaw(const char* data, int length);
    void writeIndented(const char* data, int length);
    /// `whole` words a read error as the stream read whole from an open file does.
    void loadFrom(platform::File& file, int maximum, bool whole = false);
    void loadFromFile(std::FILE* file);

    struct FreeStorage {
        void operator()(char* storage) const { std::free(storage); }
    };
    /// Grown with realloc, which can move large blocks without copying them.
    std::unique_ptr<char[], FreeStorage> buffer_;
    int capacity_ = 0;
    /// The capacity while writes are plain overwrites (no insert mode, no
    /// indentation), else 0: a write ending below it fits without the core.
    int plainEnd_ = 0;
    int size_ = 0;
    std::uint64_t contentVersion_ = newContentVersion();
    /// Valid bytes in storage; beyond `size_` while a cut is in force.
    int extent_ = 0;
    int inputLocation_ = 0;
    int outputLocation_ = 0;
    bool insertMode_ = false;
    std::string indentation_;
    int openFlags_ = 0;
    std::string fileName_;
    UtlTextStream* owner_ = nullptr;
    int lineDirectiveLine_ = 1;
    int lineDirectiveLocation_ = 0;
    /// Last answer of the line count: newlines in [lineDirectiveLocation, pos).
    mutable int lineCachePosition_ = -1;
    mutable int lineCacheCount_ = 0;
    /// The same for the output location: newlines in [0, pos).
    mutable int outputLineCachePosition_ = -1;
    mutable int outputLineCacheCount_ = 0;
    /// Last answer of a column count: the start of the line holding `position`.
    struct ColumnCache {
        int position = -1;
        int lineStart = 0;
    };
    mutable ColumnCache inputColumnCache_;
    mutable ColumnCache outputColumnCache_;
    /// At or above the position of every cache above: a change at or after it
    /// leaves them all true.
    mutable int cacheCeiling_ = -1;
    int columnOf(int position, ColumnCache& cache) const;
    std::map<std::string, int> floatingLocations_;
    UtlTextSet textsWrittenOnce_;
    /// Size of the content when it was last sent to a socket.
    int sentSize_ = 0;
    UtlEndOfInputCallback endOfInputCallback_ = nullptr;
    int endOfInputData_ = 0;
    UtlCloseCallback closeCallback_ = nullptr;
    int closeData_ = 0;
};

} // namespace Quarnefold

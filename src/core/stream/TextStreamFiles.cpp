// Loading a stream from a file and saving it back. Virtual files shadow the
// disk for every name; the disk is reached through the platform's files.
#include "core/stream/UtlTextStream.h"

#include "UtlException.h"
#include "core/files/FileOpeners.h"
#include "core/files/IncludePaths.h"
#include "core/files/VirtualFiles.h"
#include "platform/File.h"

#include <algorithm>

namespace Quarnefold {

namespace {

// Largest number of bytes asked for in one read.
constexpr int CHUNK = 32000;

// Closes the file on each way out of a scope, a thrown exception included.
struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr) std::fclose(file);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Has to run before the narrowing to int, which could otherwise turn a huge length into a small or
// negative one.
int checkedSize(std::size_t length) {
    if (length > static_cast<std::size_t>(UtlTextStream::MAX_SIZE))
        throw UtlException("a text stream cannot hold more than " + std::to_string(UtlTextStream::MAX_SIZE) +
                           " bytes");
    return static_cast<int>(length);
}

} // namespace

// A virtual file is taken first, even without READ_FILE in the flags; without that flag the disk
// is not touched and the stream stays empty. A negative maximum means no limit.
UtlTextStream::UtlTextStream(const std::string& fileName, int openFlags, int /*capacity*/, int maximum)
    : openFlags_(openFlags), fileName_(fileName) {
    if (const std::string* content = UtlVirtualFiles::findVirtualFile(fileName)) {
        std::size_t length = content->size();
        // The cut comes before the size check, so a virtual file that is too long as a whole can
        // still be loaded in part.
        if (maximum >= 0) length = std::min(length, static_cast<std::size_t>(maximum));
        appendData(content->data(), checkedSize(length));
        return;
    }
    if ((openFlags & READ_FILE) == 0) return;
    platform::File file;
    int error = 0;
    if (openFlags & SEARCH_INCLUDE_PATHS) {
        std::string found;
        // The callback opens each candidate into `file`, so the accepted one is ready to be read
        // without a second opening.
        bool opened = UtlIncludePaths::lookup(fileName, found, [&](const std::string& candidate) {
            file = platform::File::open(candidate, platform::OpenMode::read, error);
            return file.isOpen();
        });
        if (!opened)
            throw UtlException("impossible to find file " + quoted(fileName) + " into include paths");
        // From here on the stream and its error messages carry the path that was found, not the
        // name that was asked for.
        fileName_ = found;
    } else {
        file = platform::File::open(fileName_, platform::OpenMode::read, error);
    }
    if (!file.isOpen()) {
        // A failed search has thrown already, so this flag excuses a failed direct opening and
        // leaves the stream empty.
        if (openFlags & OPTIONAL_FILE) return;
        throw UtlException("impossible to open file " + quoted(fileName_) + " for reading");
    }
    loadFrom(file, maximum);
}

// Reads to the end in chunks: the size a file claims is only a hint (pipes and
// /proc files claim nothing), so storage is reserved from it and then grows.
void UtlTextStream::loadFrom(platform::File& file, int maximum, bool whole) {
    platform::FileStatus status;
    int error = 0;
    if (file.status(status, error) && status.kind == platform::FileKind::regular && status.size > 0) {
        std::int64_t expected = status.size;
        if (maximum >= 0) expected = std::min<std::int64_t>(expected, maximum);
        // The size is capped for the reservation only; the loop below decides how much is really
        // read.
        if (expected > 0) reserve(std::min<std::int64_t>(expected, MAX_SIZE));
    }
    for (;;) {
        int wanted = CHUNK;
        // With a maximum of 40000 and full reads, an empty stream asks for 32000 bytes, then 8000,
        // then 0, which ends the loop. A maximum of 0 reads nothing.
        if (maximum >= 0) wanted = std::min(wanted, maximum - size_);
        if (wanted <= 0) break;
        // The sum is made in 64 bits, so that a size near the int limit does not overflow before
        // reserve sees it.
        if (std::int64_t(size_) + wanted >= capacity_) reserve(std::int64_t(size_) + wanted);
        // The buffer address is fetched anew each time, because reserve may have moved the
        // storage.
        std::ptrdiff_t got = file.read(buffer_.get() + size_, static_cast<std::size_t>(wanted), error);
        if (got < 0) {
            // `whole` changes nothing but the wording of this message.
            if (whole)
                throw UtlException("error [32] has occurred while reading bytes of file " +
                                   quoted(fileName_));
            throw UtlException("an error has occurred while reading file " + quoted(fileName_));
        }
        // Only a count of 0 is the end. A pipe may give fewer bytes than asked for and still have
        // more to come.
        if (got == 0) break;
        size_ += static_cast<int>(got);
        extent_ = size_;
    }
}

// Takes over the file and closes it even when loading throws. A null file gives an empty stream.
UtlTextStream::UtlTextStream(const std::string& fileName, std::FILE* file, int /*capacity*/)
    : openFlags_(READ_FILE), fileName_(fileName) {
    FileHandle owned(file);
    if (owned) loadFromFile(owned.get());
}

void UtlTextStream::loadFromFile(std::FILE* file) {
    for (;;) {
        if (std::int64_t(size_) + CHUNK >= capacity_) reserve(std::int64_t(size_) + CHUNK);
        std::size_t got = std::fread(buffer_.get() + size_, 1, CHUNK, file);
        size_ += static_cast<int>(got);
        extent_ = size_;
        // Unlike the read in loadFrom, fread returns a short count only at the end of the file or
        // on an error, and ferror tells which.
        if (got < static_cast<std::size_t>(CHUNK)) {
            if (std::ferror(file))
                throw UtlException("error [32] has occurred while reading bytes of file " +
                                   quoted(fileName_));
            break;
        }
    }
}

// Gives null when the file cannot be opened, but a read error after the opening throws. `found`
// receives the name actually used: the virtual name, the path from the search, or the plain name.
std::unique_ptr<UtlTextStream> UtlTextStream::openInput(const std::string& name, std::string& found,
                                                        bool search) {
    if (UtlVirtualFiles::existVirtualFile(name)) {
        found = name;
        // The constructor looks the name up among the virtual files again and copies the content
        // from there.
        return std::make_unique<UtlTextStream>(name, READ_FILE);
    }
    platform::File file;
    int error = 0;
    auto opens = [&](const std::string& candidate) {
        file = platform::File::open(candidate, platform::OpenMode::read, error);
        return file.isOpen();
    };
    if (search) {
        if (!UtlIncludePaths::lookup(name, found, opens)) return nullptr;
    } else {
        found = name;
        if (!opens(name)) return nullptr;
    }
    auto stream = std::make_unique<UtlTextStream>(DEFAULT_CAPACITY);
    // The name must be set before loadFrom, which quotes it in its error messages.
    stream->fileName_ = found;
    stream->openFlags_ = READ_FILE;
    stream->loadFrom(file, -1, true);
    return stream;
}

std::unique_ptr<UtlTextStream> UtlTextStream::openInputFileFromIncludePath(const std::string& name,
                                                                           std::string& found) {
    return openInput(name, found, true);
}

std::unique_ptr<UtlTextStream> UtlTextStream::openInputFile(const std::string& name) {
    std::string found;
    // Without a search the name found is the name given, so it is dropped.
    return openInput(name, found, false);
}

bool UtlTextStream::existVirtualFile(const std::string& name) {
    return UtlVirtualFiles::existVirtualFile(name);
}

bool UtlTextStream::existInputFileFromIncludePath(const std::string& name, std::string& found) {
    return UtlIncludePaths::existInputFileFromIncludePath(name, found);
}

// The file is opened only to create or empty it; the returned stream holds the name but not the
// file, and its bytes reach the disk through a later save. For a virtual name the disk is left
// alone. Null means that the file could not be opened.
std::unique_ptr<UtlTextStream> UtlTextStream::createOutputFile(const std::string& fileName) {
    if (!UtlVirtualFiles::existVirtualFile(fileName)) {
        int error = 0;
        platform::File file = platform::File::open(fileName, platform::OpenMode::readWriteTruncate, error);
        // The second attempt is made only if the directories could be created, and it replaces the
        // first error code.
        if (!file.isOpen() && createDirectoriesForFile(fileName))
            file = platform::File::open(fileName, platform::OpenMode::readWriteTruncate, error);
        if (!file.isOpen()) return nullptr;
    }
    auto stream = std::make_unique<UtlTextStream>(DEFAULT_CAPACITY);
    stream->fileName_ = fileName;
    return stream;
}

namespace {

// Every byte goes out and both the writes and the close are checked: a full
// disk shows only at the close.
void save(std::string_view content, const std::string& fileName, bool append, bool createDirectories) {
    int error = 0;
    // A file that cannot be opened throws inside the switch; a failed write leaves it for the
    // throw below, so callers can tell the two apart by the message.
    switch (saveFileContent(fileName, content, append, createDirectories, error)) {
    case SaveStatus::saved:
        return;
    case SaveStatus::cannotOpen:
        throw UtlException(std::string(append ? "unable to append a stream into file '"
                                              : "unable to copy a stream into file '") +
                           fileName + "'");
    case SaveStatus::writeFailed:
        break;
    }
    throw UtlException(std::string("error [32] has occurred while ") + (append ? "appending" : "saving") +
                       " bytes into file " + quoted(fileName));
}

} // namespace

// Shares save with appendIntoFile, so both throw on failure, and differs from it only in the
// append flag.
void UtlTextStream::saveIntoFile(const std::string& fileName, bool createDirectories) const {
    save(view(), fileName, false, createDirectories);
}

void UtlTextStream::appendIntoFile(const std::string& fileName, bool createDirectories) const {
    save(view(), fileName, true, createDirectories);
}

} // namespace Quarnefold

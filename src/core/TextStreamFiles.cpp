// Loading a stream from a file and saving it back. Virtual files shadow the
// disk for every name; everything else goes through the file seam.
#include "core/UtlTextStream.h"

#include "UtlException.h"
#include "core/StreamFileSeam.h"

#include <algorithm>

namespace Quarnefold {

namespace {

constexpr int CHUNK = 32000;

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr) std::fclose(file);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

} // namespace

UtlTextStream::UtlTextStream(const std::string& fileName, int openFlags, int /*capacity*/, int maximum)
    : openFlags_(openFlags), fileName_(fileName) {
    if (const std::string* content = streamfiles::findVirtualFile(fileName)) {
        std::size_t length = content->size();
        if (maximum >= 0) length = std::min(length, static_cast<std::size_t>(maximum));
        if (length > static_cast<std::size_t>(MAX_SIZE)) length = MAX_SIZE;
        appendData(content->data(), static_cast<int>(length));
        return;
    }
    if ((openFlags & READ_FILE) == 0) return;
    if (openFlags & SEARCH_INCLUDE_PATHS) {
        std::string found = streamfiles::findInIncludePaths(fileName);
        if (found.empty())
            throw UtlException("impossible to find file " + quoted(fileName) + " into include paths");
        fileName_ = found;
    }
    FileHandle file(streamfiles::openFile(fileName_, "rb"));
    if (!file) {
        if (openFlags & OPTIONAL_FILE) return;
        throw UtlException("impossible to open file " + quoted(fileName_) + " for reading");
    }
    loadFromFile(file.get(), maximum, false);
}

UtlTextStream::UtlTextStream(const std::string& fileName, std::FILE* file, int /*capacity*/)
    : openFlags_(READ_FILE), fileName_(fileName) {
    FileHandle owned(file);
    if (owned) loadFromFile(owned.get(), -1, true);
}

// Reads to the end in chunks: the size a file claims is only a hint (pipes and
// /proc files claim nothing), so storage is reserved from it and then grows.
void UtlTextStream::loadFromFile(std::FILE* file, int maximum, bool cFileConstructor) {
    long long claimed = streamfiles::sizeOfOpenFile(file);
    std::int64_t expected = claimed > 0 ? claimed : 0;
    if (maximum >= 0) expected = std::min<std::int64_t>(expected, maximum);
    if (expected > 0) reserve(std::min<std::int64_t>(expected, MAX_SIZE));
    for (;;) {
        int wanted = CHUNK;
        if (maximum >= 0) wanted = std::min(wanted, maximum - size_);
        if (wanted <= 0) break;
        if (std::int64_t(size_) + wanted >= capacity_) reserve(std::int64_t(size_) + wanted);
        std::size_t got = std::fread(buffer_.get() + size_, 1, static_cast<std::size_t>(wanted), file);
        size_ += static_cast<int>(got);
        extent_ = size_;
        if (got < static_cast<std::size_t>(wanted)) {
            if (std::ferror(file)) {
                if (cFileConstructor)
                    throw UtlException("error [32] has occurred while reading bytes of file " +
                                       quoted(fileName_));
                throw UtlException("an error has occurred while reading file " + quoted(fileName_));
            }
            break;
        }
    }
}

std::unique_ptr<UtlTextStream> UtlTextStream::createOutputFile(const std::string& fileName) {
    if (streamfiles::findVirtualFile(fileName) == nullptr) {
        FileHandle file(streamfiles::openFile(fileName, "w+b"));
        if (!file && streamfiles::createDirectoriesForFile(fileName))
            file.reset(streamfiles::openFile(fileName, "w+b"));
        if (!file) return nullptr;
    }
    auto stream = std::make_unique<UtlTextStream>(DEFAULT_CAPACITY);
    stream->fileName_ = fileName;
    return stream;
}

namespace {

// Writes the whole content and closes the file, checking both: a full disk
// shows only at the flush of the close.
void writeWhole(std::FILE* opened, std::string_view content, const std::string& fileName, const char* doing) {
    FileHandle file(opened);
    auto failure = [&](int code) {
        return UtlException("error [" + std::to_string(code) + "] has occurred while " + doing +
                            " bytes into file " + quoted(fileName));
    };
    for (std::size_t done = 0; done < content.size();) {
        std::size_t chunk = std::min<std::size_t>(CHUNK, content.size() - done);
        if (std::fwrite(content.data() + done, 1, chunk, file.get()) != chunk)
            throw failure(std::ferror(file.get()) ? 32 : 0);
        done += chunk;
    }
    bool flushed = std::fflush(file.get()) == 0;
    bool closed = std::fclose(file.release()) == 0;
    if (!flushed || !closed) throw failure(32);
}

std::FILE* openRetrying(const std::string& fileName, const char* mode, bool createDirectories) {
    std::FILE* file = streamfiles::openFile(fileName, mode);
    if (file == nullptr && createDirectories && streamfiles::createDirectoriesForFile(fileName))
        file = streamfiles::openFile(fileName, mode);
    return file;
}

} // namespace

void UtlTextStream::saveIntoFile(const std::string& fileName, bool createDirectories) const {
    if (std::string* content = streamfiles::findVirtualFile(fileName)) {
        content->assign(view());
        return;
    }
    std::FILE* file = openRetrying(fileName, "wb", createDirectories);
    if (file == nullptr) throw UtlException("unable to copy a stream into file '" + fileName + "'");
    writeWhole(file, view(), fileName, "saving");
}

void UtlTextStream::appendIntoFile(const std::string& fileName, bool createDirectories) const {
    if (std::string* content = streamfiles::findVirtualFile(fileName)) {
        content->append(view());
        return;
    }
    std::FILE* file = openRetrying(fileName, "ab", createDirectories);
    if (file == nullptr) throw UtlException("unable to append a stream into file '" + fileName + "'");
    writeWhole(file, view(), fileName, "appending");
}

} // namespace Quarnefold

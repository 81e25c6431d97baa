#include "core/files/CheckedFileOutput.h"

#include "UtlException.h"
#include "core/files/FileOpeners.h"

namespace Quarnefold {

namespace {
constexpr std::size_t bufferSize = 1 << 16;
}

CheckedFileBuffer::CheckedFileBuffer(platform::File file)
    : file_(std::move(file)), buffer_(new char[bufferSize]) {
    setp(buffer_.get(), buffer_.get() + bufferSize);
}

CheckedFileBuffer::~CheckedFileBuffer() {
    close();
}

bool CheckedFileBuffer::flushBuffer() {
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.get(), buffer_.get() + bufferSize);
    if (pending == 0 || failed_) return !failed_;
    int error = 0;
    if (!file_.isOpen() || !file_.writeAll(std::string_view(buffer_.get(), pending), error)) failed_ = true;
    return !failed_;
}

CheckedFileBuffer::int_type CheckedFileBuffer::overflow(int_type c) {
    if (!flushBuffer()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize CheckedFileBuffer::xsputn(const char* data, std::streamsize size) {
    if (size > epptr() - pptr()) {
        // Large pieces go straight through once the buffer is out of the way.
        if (!flushBuffer()) return 0;
        if (size >= static_cast<std::streamsize>(bufferSize)) {
            int error = 0;
            if (!file_.writeAll(std::string_view(data, static_cast<std::size_t>(size)), error)) {
                failed_ = true;
                return 0;
            }
            return size;
        }
    }
    traits_type::copy(pptr(), data, static_cast<std::size_t>(size));
    pbump(static_cast<int>(size));
    return size;
}

int CheckedFileBuffer::sync() {
    return flushBuffer() ? 0 : -1;
}

bool CheckedFileBuffer::close() {
    if (!file_.isOpen()) return !failed_;
    flushBuffer();
    int error = 0;
    if (!file_.close(error)) failed_ = true;
    return !failed_;
}

CheckedFileOutput::CheckedFileOutput(std::string_view fileName) : std::ostream(nullptr), fileName_(fileName) {
    platform::File file = openOutputFileStream(fileName, false);
    opened_ = file.isOpen();
    buffer_ = std::make_unique<CheckedFileBuffer>(std::move(file));
    rdbuf(buffer_.get());
    if (!opened_) setstate(std::ios::badbit);
}

void CheckedFileOutput::closeOrThrow() {
    const bool written = !bad() && buffer_->close();
    if (!written)
        throw UtlException("error [32] has occurred while saving bytes into file \"" + fileName_ + "\"");
}

} // namespace Quarnefold

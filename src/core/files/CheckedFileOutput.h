// A standard output stream over a disk file that remembers whether every byte
// reached the system, so that a writer built on std::ostream (the tree files,
// the XML writer) cannot report a full disk as success.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace Quarnefold {

class CheckedFileBuffer : public std::streambuf {
public:
    explicit CheckedFileBuffer(platform::File file);
    ~CheckedFileBuffer() override;

    /// Writes what is buffered and closes the file; false when a write or the
    /// close failed, now or before.
    bool close();
    bool failed() const { return failed_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    bool flushBuffer();

    platform::File file_;
    std::unique_ptr<char[]> buffer_;
    bool failed_ = false;
};

/// The file is opened for writing, truncated, directories not created.
class CheckedFileOutput : public std::ostream {
public:
    explicit CheckedFileOutput(std::string_view fileName);

    bool isOpen() const { return opened_; }
    /// Throws "error [32] has occurred while saving bytes into file \"name\""
    /// when any byte was lost or the close failed.
    void closeOrThrow();

private:
    std::string fileName_;
    bool opened_ = false;
    std::unique_ptr<CheckedFileBuffer> buffer_;
};

} // namespace Quarnefold

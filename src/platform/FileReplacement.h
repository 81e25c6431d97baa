// Writing over a file that holds someone's text. The former file is rewritten
// where it lies, so its mode, owner and links stay, and the part that grows
// the file is written first: a full disk is then met before a byte of the
// former text has changed. The copies that save a new text on the side are
// created exclusively, readable by their owner only.
#pragma once

#include <string>
#include <string_view>

namespace Quarnefold::platform {

enum class RewriteOutcome : unsigned char {
    written,
    notOpened,     ///< the file did not open for writing; nothing changed
    formerWhole,   ///< a write failed before any former byte changed
    formerChanged, ///< a write or the close failed after: the file may be cut
};

/// Replaces the content of the existing file `name` by `data`, keeping the
/// file itself; `error` tells why when it fails. Never creates the file
/// (ENOENT when it is missing); a directory is EISDIR, another kind of file
/// EINVAL.
RewriteOutcome rewriteFileInPlace(std::string_view name, std::string_view data, int& error);

/// Creates `name`, which must not exist (EEXIST otherwise, also for a link),
/// with the permission bits `mode`, and writes `data`; the write and the close
/// are checked and a file left half written is removed.
bool createExclusiveFile(std::string_view name, std::string_view data, unsigned mode, int& error);

/// The directory for temporary files: TMPDIR when set, else "/tmp".
std::string systemTemporaryDirectory();

} // namespace Quarnefold::platform

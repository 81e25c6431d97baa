// Operations on files and directories by name. Each reports failure by false
// and the error number in `error`; names go through SystemPath.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/File.h"

namespace Quarnefold::platform {

/// stat, or lstat when `followLinks` is false (then `isLink` is told).
bool statPath(std::string_view name, FileStatus& status, int& error, bool followLinks = true);
/// Whether anything of that name exists (a dangling link does not).
bool existsPath(std::string_view name);
bool isDirectory(std::string_view name);

/// Reads a whole file, at most `maxBytes` bytes, into `content` (replaced).
bool readWholeFile(std::string_view name, std::string& content, int& error, std::size_t maxBytes = SIZE_MAX);
/// Writes `data` as the whole file (created or truncated), or at its end.
bool writeWholeFile(std::string_view name, std::string_view data, bool append, int& error);

bool removeFile(std::string_view name, int& error);
bool renameFile(std::string_view from, std::string_view to, int& error);
bool makeDirectory(std::string_view name, int& error);
bool removeDirectory(std::string_view name, int& error);
/// Sets the permission bits (the low twelve bits of `mode`).
bool changeMode(std::string_view name, unsigned mode, int& error);
/// Sets the access and modification times, in seconds since the epoch.
bool setFileTimes(std::string_view name, std::int64_t accessTime, std::int64_t modificationTime, int& error);

} // namespace Quarnefold::platform

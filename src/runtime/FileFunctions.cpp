// The file built-ins: existence, size, lines, modes, times, reading, writing
// and copying of single files.
#include <cstdio>
#include <ctime>

#include "KXRuntime.h"
#include "core/files/IncludePaths.h"
#include "core/files/InputFiles.h"
#include "core/project/GenerationHeader.h"
#include "core/stream/UtlTextStream.h"
#include "core/text/Ascii.h"
#include "core/text/HexText.h"
#include "core/text/UtlDate.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "runtime/FileAccess.h"

namespace Quarnefold {

using platform::File;
using platform::FileStatus;
using platform::OpenMode;

namespace {

/// The status of the open file, or the status code of why it did not open.
bool statusOfOpenedFile(const std::string& file, FileStatus& status, int& code) {
    // Filled by whichever step fails, the opening or the status call. On failure only code is
    // meaningful to the caller, on success only status.
    int error = 0;
    File opened = File::open(file, OpenMode::read, error);
    if (!opened.isOpen() || !opened.status(status, error)) {
        code = fileStatusCode(error);
        return false;
    }
    return true;
}

/// " 5jan2007 12:00:00": the day padded with a blank, as the C library's
/// calendar text gives it, then month, year and time.
std::string fileTimeText(std::int64_t seconds) {
    static constexpr const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                             "jul", "aug", "sep", "oct", "nov", "dec"};
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // The conversion fails when the year doesn't fit its field; the text then looks like the
    // general failure code.
    if (::localtime_r(&time, &local) == nullptr) return "-1";
    char text[64];
    // tm_mon runs from 0 to 11 and indexes the names directly; tm_year counts from 1900, so 107 is
    // printed as 2007.
    std::snprintf(text, sizeof text, "%2d%s%d %02d:%02d:%02d", local.tm_mday, months[local.tm_mon],
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

enum class FileTime { creation, access, modification };

// Success and failure share one text result: a date, or a status code such as "-4" for a missing
// file.
std::string fileTime(const std::string& file, FileTime which) {
    FileStatus status;
    int code = 0;
    if (!statusOfOpenedFile(file, status, code)) return std::to_string(code);
    switch (which) {
    case FileTime::creation:
        return fileTimeText(status.birthTime);
    case FileTime::access:
        return fileTimeText(status.accessTime);
    case FileTime::modification:
        return fileTimeText(status.modificationTime);
    }
    // Reached only by a value outside the enumeration, as each named case returns.
    return "-1";
}

/// The calendar time of a date read as "21Dec2026 04:55:49.250", as local
/// time; the milliseconds are dropped.
std::time_t calendarTimeOf(const std::string& text) {
    UtlDate date = UtlDate::getDateFromFormat(text, "%d%b%Y%| %H:%M:%S%|.%L");
    std::tm local{};
    local.tm_mday = date.getDay();
    // struct tm counts months from 0 and years from 1900: December 2026 is stored as 11 and 126.
    local.tm_mon = date.getMonth() - 1;
    local.tm_year = date.getYear() - 1900;
    local.tm_hour = date.getHour();
    local.tm_min = date.getMinute();
    local.tm_sec = date.getSecond();
    local.tm_isdst = -1; // the platform decides whether summer time applies
    // Gives -1 when the time cannot be represented, which changeFileTime tests for.
    return std::mktime(&local);
}

// Any negative length means the whole file, while 0 really asks for no bytes.
std::size_t byteLimit(int length) {
    return length < 0 ? std::string::npos : static_cast<std::size_t>(length);
}

} // namespace

// Looks along the include paths too, so a true answer doesn't mean that the file exists under the
// exact name given. The name found is discarded.
bool KXRuntime::existFile(const std::string& file) {
    std::string found;
    return UtlIncludePaths::lookup(
        file, found, [](const std::string& name) { return UtlIncludePaths::canOpenForReading(name); });
}

// The reason for a failure is dropped; callers learn only that the removal didn't succeed.
bool KXRuntime::deleteFile(const std::string& file) {
    int error;
    return platform::removeFile(file, error);
}

// A negative result is a status code and not a size, so callers must test the sign before using
// it.
long long KXRuntime::fileSize(const std::string& file) {
    FileStatus status;
    int code = 0;
    if (!statusOfOpenedFile(file, status, code)) return code;
    return status.size;
}

// Counts line feeds plus one: an empty file has 1 line, and "a" with a closing line feed has 2.
// Any failure to find, open or read gives -1 without raising.
int KXRuntime::fileLines(const std::string& file) {
    InputFile input;
    if (readInputFile(file, true, input) != InputFileStatus::read) return -1;
    int lines = 1;
    // The bound stops the count at the largest int instead of overflowing it.
    for (char c : input.content)
        if (c == '\n' && lines < INT32_MAX) ++lines;
    return lines;
}

std::string KXRuntime::fileMode(const std::string& file) {
    FileStatus status;
    int code = 0;
    if (!statusOfOpenedFile(file, status, code)) return std::to_string(code);
    std::string mode;
    // Only the owner's bits are looked at: mode 0644 gives "RW". A file whose owner has no rights
    // gives an empty text, a failure a negative code.
    if (status.mode & 0400) mode += 'R';
    if (status.mode & 0200) mode += 'W';
    if (status.mode & 0100) mode += 'X';
    return mode;
}

std::string KXRuntime::fileCreation(const std::string& file) {
    return fileTime(file, FileTime::creation);
}

std::string KXRuntime::fileLastAccess(const std::string& file) {
    return fileTime(file, FileTime::access);
}

std::string KXRuntime::fileLastModification(const std::string& file) {
    return fileTime(file, FileTime::modification);
}

int KXRuntime::changeFileTime(const std::string& file, const std::string& accessDate,
                              const std::string& modificationDate) {
    // Both dates are converted before the file is touched, so a bad one changes neither time.
    std::time_t access = calendarTimeOf(accessDate);
    std::time_t modification = calendarTimeOf(modificationDate);
    // -1 is mktime's failure value, reported with the same -5 that an invalid argument gets from
    // the system call below.
    if (access == static_cast<std::time_t>(-1) || modification == static_cast<std::time_t>(-1)) return -5;
    int error = 0;
    if (!platform::setFileTimes(file, access, modification, error)) return fileStatusCode(error, true);
    return 0;
}

bool KXRuntime::chmod(const std::string& file, const std::string& mode) {
    // An empty mode asks for no change and succeeds without looking at the file, even if there is
    // none.
    if (mode.empty()) return true;
    unsigned owner = 0;
    for (char c : mode) {
        // Either case is accepted and repeated letters do no harm. An unknown letter raises here,
        // before the file's mode is read or changed.
        switch (Ascii::toUpper(c)) {
        case 'R':
            owner |= 0400;
            break;
        case 'W':
            owner |= 0200;
            break;
        case 'X':
            owner |= 0100;
            break;
        default:
            throw UtlException("invalid access mode '" + mode + "' encountered by function 'chmod'");
        }
    }
    FileStatus status;
    int error = 0;
    if (!platform::statPath(file, status, error)) return false;
    // The owner gets exactly what was asked; group and others lose what was
    // not asked and keep the rest.
    unsigned denied = (~owner & 0700) >> 3;
    // Spreads the refused bits from the group to the others. For "RW" the owner lacks 0100, so
    // denied is first 0010 and then 0011.
    denied |= denied >> 3;
    // With "RW" on a file of mode 0755, the owner part becomes 0600, giving 0655, and removing
    // 0011 leaves 0644. Bits above 0777 are carried over from the status.
    unsigned newMode = ((status.mode & ~0700u) | owner) & ~denied;
    return platform::changeMode(file, newMode, error);
}

// The limit counts bytes read, before the cut at the first NUL, so the result may be shorter than
// asked. Content with NUL bytes needs loadBinaryFile.
std::string KXRuntime::loadFile(const std::string& file, int length) {
    std::string content = readFileAsStream(file, byteLimit(length));
    std::size_t nul = content.find('\0');
    if (nul != std::string::npos) content.resize(nul);
    return content;
}

// The length counts bytes of the file and not digits of the result: 4 gives up to 8 digits.
std::string KXRuntime::loadBinaryFile(const std::string& file, int length) {
    std::string content = readFileAsStream(file, byteLimit(length));
    std::string hex;
    hex.reserve(content.size() * 2);
    appendHex(hex, content);
    return hex;
}

// The result is 0 whenever the call returns; failures arrive as exceptions from saveFileAsStream.
// The other saving functions that return int do the same.
int KXRuntime::appendFile(const std::string& file, const std::string& content) {
    saveFileAsStream(file, content, true);
    return 0;
}

int KXRuntime::saveToFile(const std::string& file, const std::string& content) {
    saveFileAsStream(file, content, false);
    return 0;
}

int KXRuntime::saveBinaryToFile(const std::string& file, const std::string& hexContent) {
    // Length and digits are both checked before saving, so malformed content leaves an existing
    // file as it was.
    if (hexContent.size() % 2 != 0)
        throw UtlException("saveBinaryToFile(\"" + file + "\"): a binary content cannot have an odd length");
    // Sized in advance because hexToBytes writes straight into the buffer. NUL bytes are kept, as
    // the string carries its own length.
    std::string bytes(hexContent.size() / 2, '\0');
    if (!hexToBytes(hexContent, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()))
        throw UtlException("saveBinaryToFile(\"" + file +
                           "\"): about the binary content, invalid hexadecimal digit encountered");
    saveFileAsStream(file, bytes, false);
    return 0;
}

int KXRuntime::copyFile(const std::string& source, const std::string& destination) {
    // The source is read completely before the save begins, so a failed read leaves the
    // destination alone and a file can be copied onto itself.
    saveFileAsStream(destination, readFileAsStream(source), false);
    return 0;
}

bool KXRuntime::copySmartFile(const std::string& source, const std::string& destination) {
    // The source is required and raises when missing; the destination is read as optional, so a
    // first copy is no error.
    std::string content = readFileAsStream(source);
    // As a generation does: a file whose generation header alone differs
    // (another date, version or generator) is left as it is.
    int position = 0;
    if (equalsIgnoringGenerationHeader(readOptionalFile(destination), content, position)) return false;
    // Reached only when the comparison found a real difference, so true tells the caller that the
    // destination was written.
    saveFileAsStream(destination, content, false);
    return true;
}

bool KXRuntime::indentFile(const std::string& file, const std::string& mode) {
    UtlTextStream stream(file, UtlTextStream::READ_FILE | UtlTextStream::SEARCH_INCLUDE_PATHS);
    std::size_t dot = file.find_last_of('.');
    // An extension is demanded even when the mode already names the language.
    if (dot == std::string::npos)
        throw UtlException("function 'indentFile(\"" + file +
                           "\")' expects a file extension to determine its type for indentation");
    std::string extension = file.substr(dot + 1);
    // Mode or extension is enough alone: "x.txt" passes with mode "c++", and "x.h" passes with an
    // empty mode.
    bool cpp = Ascii::equalsIgnoreCase(mode, "c++") || Ascii::equalsIgnoreCase(extension, "cpp") ||
               Ascii::equalsIgnoreCase(extension, "cxx") || Ascii::equalsIgnoreCase(extension, "hxx") ||
               Ascii::equalsIgnoreCase(extension, "h");
    bool java = Ascii::equalsIgnoreCase(mode, "java") || Ascii::equalsIgnoreCase(extension, "java");
    if (!cpp && !java)
        throw UtlException("function 'indentFile(\"" + file +
                           "\")' works on C++ and JAVA only at the present time, so '" + extension +
                           "' extension is refused");
    // Both languages share one re-indentation.
    if (!stream.indentAsCpp()) return false;
    // Saves under the stream's own file name and not the argument, because the stream was opened
    // with a search along the include paths.
    stream.saveIntoFile(stream.getFileName(), false);
    return true;
}

} // namespace Quarnefold

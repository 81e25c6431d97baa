#include "core/files/InputFiles.h"

#include "core/files/IncludePaths.h"
#include "core/files/VirtualFiles.h"

namespace Quarnefold {

InputFileStatus readInputFile(std::string_view name, bool searchIncludePaths, InputFile& file,
                              std::size_t maxBytes) {
    file.content.clear();
    file.error = 0;
    file.isVirtual = false;
    if (const std::string* text = UtlVirtualFiles::findVirtualFile(name)) {
        file.fileName.assign(name);
        file.isVirtual = true;
        file.content.assign(*text, 0, std::min(maxBytes, text->size()));
        return InputFileStatus::read;
    }
    platform::File disk;
    if (searchIncludePaths) {
        int firstError = 0;
        bool opened = UtlIncludePaths::lookup(name, file.fileName, [&](const std::string& candidate) {
            int error;
            disk = platform::File::open(candidate, platform::OpenMode::read, error);
            if (firstError == 0) firstError = error;
            return disk.isOpen();
        });
        if (!opened) {
            file.fileName.assign(name);
            file.error = firstError;
            return InputFileStatus::notFound;
        }
    } else {
        file.fileName.assign(name);
        disk = platform::File::open(name, platform::OpenMode::read, file.error);
        if (!disk.isOpen()) return InputFileStatus::cannotOpen;
    }
    if (!disk.readAll(file.content, file.error, maxBytes)) return InputFileStatus::readError;
    int closeError;
    disk.close(closeError); // nothing was written: a failing close loses nothing
    return InputFileStatus::read;
}

} // namespace Quarnefold

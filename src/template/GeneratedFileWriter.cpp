// Loading the former version of a generated file and writing the new one back.
// The former file is rewritten in place, and only when its text changed; the
// new text is first saved as a copy, so that a write cut short always names a
// file that holds it.
#include <cerrno>

#include "UtlException.h"
#include "core/files/FileOpeners.h"
#include "core/files/VirtualFiles.h"
#include "core/project/DtaGlobalProject.h"
#include "core/project/GenerationHeader.h"
#include "core/stream/UtlTextStream.h"
#include "platform/Environment.h"
#include "platform/FileReplacement.h"
#include "platform/FileSystem.h"
#include "template/DtaGeneration.h"
#include "template/DtaGenerationHooks.h"
#include "template/DtaOutputFile.h"

namespace Quarnefold {

namespace {

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

std::string errorText(int error) {
    return "error [" + std::to_string(error) + "]";
}

bool isPermissionError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

/// The copy of the new text kept on the side while the file is replaced.
struct TemporaryCopy {
    std::string path;
    /// Made in the system's directory for want of TEMP or TMP: removed once
    /// the file is written.
    bool scratch = false;

    void discardScratch() {
        if (!scratch || path.empty()) return;
        int error = 0;
        platform::removeFile(path, error);
        path.clear();
    }
};

/// "~generatorN.tmp" in `directory`; a name that someone else holds (it
/// cannot be removed) gives way to "~generatorN-K.tmp".
bool createCopy(const std::string& directory, int depth, std::string_view text, std::string& path,
                int& error) {
    std::string base = directory + "/~generator" + std::to_string(depth);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = attempt == 0 ? base + ".tmp" : base + "-" + std::to_string(attempt) + ".tmp";
        int ignored = 0;
        platform::removeFile(path, ignored);
        if (platform::createExclusiveFile(path, text, 0600, error)) return true;
        if (error != EEXIST) return false;
    }
    return false;
}

/// The folder that TEMP names, else TMP; false when neither names one.
bool namedTemporaryDirectory(std::string& directory) {
    return (platform::getEnvironment("TEMP", directory) && !directory.empty()) ||
           (platform::getEnvironment("TMP", directory) && !directory.empty());
}

TemporaryCopy saveTemporaryCopy(std::string_view text, int depth) {
    TemporaryCopy copy;
    if (DtaGlobalProject::getInstance().getFast()) return copy;
    std::string directory;
    int error = 0;
    if (namedTemporaryDirectory(directory)) {
        if (!createCopy(directory, depth, text, copy.path, error))
            throw UtlException("unable to copy a stream into file '" + copy.path + "'");
        return copy;
    }
    // Without TEMP or TMP the copy is a safety net only: best effort.
    if (createCopy(platform::systemTemporaryDirectory(), depth, text, copy.path, error)) {
        copy.scratch = true;
    } else {
        copy.path.clear();
    }
    return copy;
}

[[noreturn]] void danger(const std::string& fileName, std::string_view text, int depth, TemporaryCopy& copy) {
    // No copy was made beforehand (-fast): the new text is saved now, where
    // TEMP or TMP says, else in the system's folder rather than nowhere.
    if (copy.path.empty()) {
        std::string directory;
        if (!namedTemporaryDirectory(directory)) directory = platform::systemTemporaryDirectory();
        int error = 0;
        if (!createCopy(directory, depth, text, copy.path, error)) copy.path.clear();
    }
    std::string message = "DANGER! File error while replacing old version of file " + quoted(fileName) +
                          " by the new one. Its content may be corrupted.";
    if (copy.path.empty()) {
        message += " No temporary copy of the new text could be written.";
    } else {
        message += " If so, recover it by temporary file " + quoted(copy.path) + ".";
    }
    throw UtlException(message);
}

[[noreturn]] void cannotWrite(const std::string& fileName, int error) {
    throw UtlException("Unable to open file " + quoted(fileName) + " for writing: " + errorText(error));
}

/// A file without any write bit is read-only for every user, root included.
bool hasNoWriteBit(const std::string& fileName) {
    platform::FileStatus status;
    int error = 0;
    return platform::statPath(fileName, status, error) && (status.mode & 0222) == 0;
}

/// Answers false when the file is read-only; throws for any other failure.
bool tryReplace(const std::string& fileName, std::string_view text, int depth, TemporaryCopy& copy) {
    if (hasNoWriteBit(fileName)) return false;
    int error = 0;
    switch (platform::rewriteFileInPlace(fileName, text, error)) {
    case platform::RewriteOutcome::written:
        return true;
    case platform::RewriteOutcome::notOpened:
        if (isPermissionError(error)) return false;
        cannotWrite(fileName, error);
    case platform::RewriteOutcome::formerWhole:
    case platform::RewriteOutcome::formerChanged:
        break;
    }
    danger(fileName, text, depth, copy);
}

void replaceFile(const std::string& fileName, std::string_view text, int depth, TemporaryCopy& copy) {
    if (tryReplace(fileName, text, depth, copy)) return;
    if (!platform::existsPath(fileName))
        throw UtlException("Unable to open file " + quoted(fileName) + " for writing, but should be ?!");
    DtaGenerationHooks* hooks = DtaGenerationHooks::installed();
    if (hooks == nullptr || !hooks->hasReadonlyHook())
        throw UtlException("FATAL ERROR! File " + quoted(fileName) +
                           " is read-only and no hook has been implemented for changing its state (see "
                           "'readonlyHook' instruction).");
    try {
        hooks->callReadonlyHook(fileName);
    } catch (const UtlException& error) {
        throw UtlException(error.getTraceStack(),
                           "FATAL ERROR! File " + quoted(fileName) +
                               " is read-only and call to the hook has launched the following error:\n\"" +
                               error.getMessage() + "\"",
                           false);
    }
    if (!tryReplace(fileName, text, depth, copy))
        throw UtlException("FATAL ERROR! File " + quoted(fileName) +
                           " is read-only and call to the hook didn't change its state.");
}

/// The writefile hook's verdict: false cancels the write.
bool askWritefileHook(const std::string& fileName, int position, bool creation) {
    DtaGenerationHooks* hooks = DtaGenerationHooks::installed();
    if (hooks == nullptr || !hooks->hasWritefileHook()) return true;
    try {
        return !hooks->callWritefileHook(fileName, position, creation).empty();
    } catch (const UtlException& error) {
        throw UtlException(error.getTraceStack(),
                           std::string("FATAL ERROR! Before ") + (creation ? "creating" : "writing") +
                               " file " + quoted(fileName) +
                               ", a call to 'writefileHook' has raised the following error:" +
                               UtlTextStream::endOfLine + "\"" + error.getMessage() + "\"",
                           false);
    }
}

} // namespace

void DtaOutputFile::loadFormerContent(DtaGeneration& generation, const std::string& fileName,
                                      bool forExpansion) {
    auto former = std::make_unique<UtlTextStream>();
    former->setFileName(fileName);
    if (const std::string* memory = UtlVirtualFiles::findVirtualFile(fileName)) {
        former->appendData(memory->data(), static_cast<int>(memory->size()));
    } else {
        platform::FileStatus status;
        int error = 0;
        if (!platform::statPath(fileName, status, error)) {
            // Only a missing file is a new one: anything else could hide a
            // user's text that a rewrite would destroy.
            if (error == ENOENT) return;
            throw UtlException("unable to read the former version of file " + quoted(fileName) + ": " +
                               errorText(error));
        }
        if (status.kind == platform::FileKind::directory)
            throw UtlException(quoted(fileName) + " is a directory, it cannot be generated");
        if (status.kind != platform::FileKind::regular) return;
        platform::File file = platform::File::open(fileName, platform::OpenMode::read, error);
        std::string content;
        if (file.isOpen()) {
            content.reserve(static_cast<std::size_t>(status.size));
            if (!file.readAll(content, error)) file = platform::File();
        }
        if (!file.isOpen()) {
            if (error == ENOENT) return;
            throw UtlException("unable to read the former version of file " + quoted(fileName) + ": " +
                               errorText(error));
        }
        if (content.size() > static_cast<std::size_t>(UtlTextStream::MAX_SIZE))
            throw UtlException("file " + quoted(fileName) + " is too large to be generated");
        former->appendData(content.data(), static_cast<int>(content.size()));
    }
    generation.formerContent = std::move(former);
    if (forExpansion) return;
    generation.areasReadWith = DtaMarkerSettings::current();
    try {
        generation.areas.recoverProtectedAreas(*generation.formerContent);
    } catch (const UtlException& error) {
        generation.formerContent.reset();
        throw UtlException(error.getTraceStack(), fileName + ", " + error.getMessage(), false);
    }
    generation.formerContent->setInputLocation(0);
}

void DtaOutputFile::writeGeneratedFile(const char* outputFile) {
    if (outputFile == nullptr) return;
    writeBack(innermost(), outputFile);
}

void DtaOutputFile::writeBack(DtaGeneration& generation, const std::string& fileName) {
    std::string_view text = generation.output->view();
    bool isVirtual = UtlVirtualFiles::existVirtualFile(fileName);
    if (generation.formerContent == nullptr) {
        if (!askWritefileHook(fileName, 0, true)) return;
        int error = 0;
        switch (saveFileContent(fileName, text, false, true, error)) {
        case SaveStatus::saved:
            return;
        case SaveStatus::cannotOpen:
            throw UtlException("unable to copy a stream into file '" + fileName + "'");
        case SaveStatus::writeFailed:
            throw UtlException(errorText(error) + " has occurred while saving bytes into file " +
                               quoted(fileName));
        }
        return;
    }
    int position = 0;
    if (equalsIgnoringGenerationHeader(generation.formerContent->view(), text, position,
                                       generation.headerCommentBegin))
        return;
    TemporaryCopy copy;
    if (!isVirtual) copy = saveTemporaryCopy(text, generation.depth);
    if (!askWritefileHook(fileName, position, false)) {
        copy.discardScratch();
        return;
    }
    if (isVirtual) {
        UtlVirtualFiles::saveVirtualFile(fileName, text);
        return;
    }
    replaceFile(fileName, text, generation.depth, copy);
    copy.discardScratch();
}

} // namespace Quarnefold

// Regenerates or expands an arbitrary former file (a virtual file) and checks
// that no hand-written text is lost: every area read from the former text is
// in the regenerated one.
#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "UtlException.h"
#include "core/files/VirtualFiles.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "template/DtaOutputFile.h"
#include "template/DtaProtectedAreasBag.h"

using namespace Quarnefold;

namespace {

const char* const fileName = "former.txt";

struct Comments {
    const char* begin;
    const char* end;
};
const Comments comments[] = {{"//", "\n"}, {"/*", "*/"}, {"#", "\n"}, {"<!--", "-->"}};

using Areas = std::vector<std::pair<std::string, std::string>>;

[[noreturn]] void lost(const std::string& name, const std::string& text, const std::string& after) {
    std::string report = "area \"" + name + "\" lost: [" + text + "]\nregenerated text: [" + after + "]\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::abort();
}

// Records the areas that the generation read, then places every other one.
void readAreas(DtaOutputFile& output, Areas& read, bool placeFirst) {
    std::list<std::string> names;
    output.getProtectedAreaKeys(names);
    for (const std::string& name : names)
        read.emplace_back(name, output.getProtectedArea(name));
    if (placeFirst && !names.empty()) output.writeProtectedArea(names.front());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzing::enterScratchFolder();
    KXQuietOutput quiet;
    const unsigned char mode = data[0];
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    const Comments& chosen = comments[(mode >> 1) & 3];
    project.setCommentBegin(chosen.begin);
    project.setCommentEnd(chosen.end);
    project.setTextMode((mode & 8) != 0 ? DtaGlobalProject::DOS_MODE : DtaGlobalProject::UNIX_MODE);
    project.setGenerationHeader("");
    project.setMarkupKey("");
    UtlVirtualFiles::createVirtualFile(fileName, fuzzing::textOf(data + 1, size - 1));

    Areas read;
    bool done = false;
    try {
        DtaOutputFile output;
        if ((mode & 1) == 0) {
            output.generate(fileName, [&] {
                DtaOutputFile::currentOutput()->writeString("generated\n");
                readAreas(output, read, (mode & 16) != 0);
                return 0;
            });
        } else {
            output.expand(fileName, [&](const std::string&, int) {
                DtaOutputFile::currentOutput()->writeString("generated\n");
                readAreas(output, read, (mode & 16) != 0);
                return 0;
            });
        }
        done = true;
    } catch (const UtlException&) {
        // A former file that cannot be read back is refused, and left alone.
    }
    std::string after;
    UtlVirtualFiles::loadVirtualFile(fileName, after);
    UtlVirtualFiles::clear();
    if (!done) {
        if (after != fuzzing::textOf(data + 1, size - 1)) lost("", "the former file", after);
        return 0;
    }
    // Conditional lines inside an area are rewritten on purpose.
    auto rewritten = [](const std::string& text) { return text.find("##") != std::string::npos; };
    if ((mode & 1) != 0) {
        // Areas of different markups may share a name: look for the texts,
        // unless an area whose condition fails keeps its lines commented out.
        bool commentedOut =
            after.find("##ifdef") != std::string::npos || after.find("##ifndef") != std::string::npos;
        for (const auto& [name, text] : read)
            if (!rewritten(text) && !commentedOut && after.find(text) == std::string::npos)
                lost(name, text, after);
        return 0;
    }
    DtaProtectedAreasBag again;
    try {
        UtlTextStream regenerated{std::string_view(after)};
        again.recoverProtectedAreas(regenerated);
    } catch (const UtlException& error) {
        lost("", std::string("the regenerated text cannot be read: ") + error.what(), after);
    }
    for (const auto& [name, text] : read) {
        auto found = again.getAreas().find(name);
        // An area whose condition fails keeps its text commented out.
        if (found == again.getAreas().end() ||
            (!rewritten(text) && found->second.defines.empty() && found->second.text != text))
            lost(name, text, after);
    }
    return 0;
}

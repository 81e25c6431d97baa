// Expansion of the markups of an existing file: everything outside the text
// generated for each markup is copied as it is, byte for byte.
#include "UtlException.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "template/DtaGeneration.h"
#include "template/DtaOutputFile.h"
#include "template/DtaSharpTagsHandler.h"

namespace Quarnefold {

namespace {

/// The optional script and data blocks of a markup, in either order.
void readMarkupBlocks(DtaSharpTagsHandlerImpl& markers, std::string& script, std::string& data) {
    bool haveScript = false;
    bool haveData = false;
    for (bool progress = true; progress;) {
        progress = false;
        if (!haveScript && markers.readMarkupScript(script)) progress = haveScript = true;
        if (!haveData && markers.readMarkupData(data)) progress = haveData = true;
    }
}

} // namespace

int DtaOutputFile::expandMarkups(DtaGeneration& generation, const MarkupBody& body) {
    UtlTextStream& former = *generation.formerContent;
    UtlTextStream& output = *generation.output;
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    int code = 0;
    int copied = 0;
    if (!project.getCommentBegin().empty()) {
        DtaSharpTagsHandler handler(&former);
        DtaSharpTagsHandlerImpl& markers = handler.impl();
        for (int before = former.getInputLocation(); markers.findExpansionMarkup();
             before = former.getInputLocation()) {
            if (former.getInputLocation() <= before)
                throw UtlException(former,
                                   "the generation tags handler found a markup without moving forward");
            std::string script;
            std::string data;
            readMarkupBlocks(markers, script, data);
            project.setMarkupValue(data);
            output.copy(former, copied, former.getInputLocation() - copied);
            // Each markup has areas of its own, read from its former text.
            generation.areas.clear();
            generation.areas.recoverMarkupProtectedAreas(handler);
            copied = former.getInputLocation();
            UtlTextStream markupText;
            markupText.setFileName(generation.fileName);
            markupText.setOwner(&output);
            currentOutput() = &markupText;
            generation.areaOutput = &markupText;
            markers.writeMarkupBegin(output);
            code = body(script, output.getOutputLocation());
            appendRemainingProtectedAreas();
            output.writeStream(markupText);
            markers.writeMarkupEnd(output);
            generation.areaOutput = &output;
            currentOutput() = nullptr;
            former.setInputLocation(copied);
        }
    }
    output.copy(former, copied, former.getSize() - copied);
    return code;
}

} // namespace Quarnefold

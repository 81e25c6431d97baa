/*
 * Chooses the marker implementation once, while a handler is constructed, so a later change of the
 * project's key does not reach handlers already built. An empty key selects the classical form;
 * for another key, its registered scripts are looked up first and handed to whichever
 * implementation is made. The custom factory is shared state and counts only for handlers
 * constructed after it is set.
 */
#include "template/DtaSharpTagsHandler.h"

#include "UtlException.h"
#include "core/project/DtaGlobalProject.h"
#include "template/DtaClassicalSharpTagsHandler.h"
#include "template/DtaCustomSharpTagsHandler.h"

namespace Quarnefold {

namespace {
DtaCustomSharpTagsHandlerFactory customFactory = nullptr;
}

void DtaSharpTagsHandler::setCustomFactory(DtaCustomSharpTagsHandlerFactory factory) {
    customFactory = factory;
}

DtaSharpTagsHandler::DtaSharpTagsHandler(UtlTextStream* stream) {
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    std::string key = project.getCurrentGenerationTagsHandler();
    if (key.empty()) {
        impl_ = std::make_unique<DtaClassicalSharpTagsHandler>(stream);
        return;
    }
    DtaBNFScript* reader = nullptr;
    DtaPatternScript* writer = nullptr;
    if (!project.getGenerationTagsHandler(key, reader, writer)) {
        std::string message =
            "internal error: no generation tags handler registered to the key '" + key + "'";
        if (stream != nullptr) throw UtlException(*stream, message);
        throw UtlException(message);
    }
    // The factory is asked first, so with one set, a custom key works even when no
    // DtaCustomTagsScripts is installed.
    if (customFactory != nullptr) {
        impl_ = customFactory(stream, key, reader, writer);
        return;
    }
    DtaCustomTagsScripts* scripts = DtaCustomTagsScripts::installed();
    if (scripts == nullptr)
        throw UtlException("generation tags handler '" + key + "' needs scripts, which cannot run here");
    impl_ = std::make_unique<DtaCustomSharpTagsHandler>(stream, key, reader, writer, *scripts);
}

} // namespace Quarnefold

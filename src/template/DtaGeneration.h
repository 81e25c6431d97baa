// The state of one open generation. It lives on its output file's stack from
// the open to the close, so that nested and re-entered generations never share
// an output, a former content or a bag of areas.
#pragma once

#include <memory>
#include <string>

#include "core/stream/UtlTextStream.h"
#include "template/DtaProtectedAreasBag.h"

namespace Quarnefold {

/// The project settings that decide how markers look.
struct DtaMarkerSettings {
    std::string commentBegin;
    std::string commentEnd;
    std::string handlerKey;
    int textMode = 0;

    static DtaMarkerSettings current();
    bool operator==(const DtaMarkerSettings& other) const = default;
};

struct DtaGeneration {
    std::string fileName;
    bool toFile = false;
    std::unique_ptr<UtlTextStream> output;
    /// Null for a file that did not exist.
    std::unique_ptr<UtlTextStream> formerContent;
    DtaProtectedAreasBag areas;
    /// The settings that the areas of the former content were read with.
    DtaMarkerSettings areasReadWith;
    /// Whether the former content is where areas come from (not per markup).
    bool rescanFormerContent = false;
    /// Where areas are written: the output, or during an expansion the text
    /// of the current markup.
    UtlTextStream* areaOutput = nullptr;
    /// The comment begin that the header was written with: a template that
    /// changes the delimiters must not make its header unreadable.
    std::string headerCommentBegin;
    bool madeCurrent = false;
    UtlTextStream* previousOutput = nullptr;
    int depth = 0;
};

} // namespace Quarnefold

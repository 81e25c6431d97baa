// Markers whose syntax a project defines with scripts: a grammar script reads
// them and a template script writes them. Both talk to the handler through the
// attributes of one context node: "execute" names the operation, and the
// scripts leave their answers ("markup_key", "script", "data", "id",
// "property", "beginning_position") beside it.
#pragma once

#include "core/node/DtaScriptVariable.h"
#include "template/DtaSharpTagsHandler.h"

namespace Quarnefold {

/// Runs the scripts of a handler; the layer that runs scripts installs it.
class DtaCustomTagsScripts {
public:
    virtual ~DtaCustomTagsScripts() = default;
    /// Runs the reader on `input`, which becomes the current input, with
    /// `context` as "this"; answers its interruption code (0: found).
    virtual int runReader(DtaBNFScript* reader, UtlTextStream& input, DtaScriptVariable& context) = 0;
    /// Runs the writer with `output` as the current output and `context` as "this".
    virtual void runWriter(DtaPatternScript* writer, UtlTextStream& output, DtaScriptVariable& context) = 0;

    static DtaCustomTagsScripts* installed();
    /// Null removes it; answers the former one.
    static DtaCustomTagsScripts* install(DtaCustomTagsScripts* scripts);
};

class DtaCustomSharpTagsHandler : public DtaSharpTagsHandlerImpl {
public:
    DtaCustomSharpTagsHandler(UtlTextStream* stream, const std::string& key, DtaBNFScript* reader,
                              DtaPatternScript* writer, DtaCustomTagsScripts& scripts);

    bool findExpansionMarkup() override;
    bool readMarkupScript(std::string& script) override;
    bool readMarkupData(std::string& data) override;
    bool readMarkupBegin() override;
    int locateMarkupEnd() override;
    void writeMarkupBegin(UtlTextStream& output) override;
    void writeMarkupEnd(UtlTextStream& output) override;
    bool findGenerationProtectBegin(int limit) override;
    int locateGenerationProtectEnd() override;
    void writeProtectBegin(UtlTextStream& output, const std::string& name, DtaProtectedArea& area) override;
    void writeProtectEnd(UtlTextStream& output, const std::string& name, DtaProtectedArea& area) override;

private:
    /// Runs the reader for `operation`; true when it found what was asked.
    bool read(const char* operation);
    void write(const char* operation, UtlTextStream& output);
    /// The attribute the reader had to fill.
    DtaScriptVariable& required(const char* attribute, const char* operation);
    void setArea(const std::string& name, const std::string& defines);

    std::string key_;
    DtaBNFScript* reader_;
    DtaPatternScript* writer_;
    DtaCustomTagsScripts& scripts_;
    DtaScriptVariable context_;
};

} // namespace Quarnefold

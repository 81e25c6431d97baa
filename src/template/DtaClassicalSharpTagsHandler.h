// The built-in markers: comments made of the project's comment delimiters and
// tags beginning with "##".
#pragma once

#include "template/DtaSharpTagsHandler.h"

namespace Quarnefold {

class DtaClassicalSharpTagsHandler : public DtaSharpTagsHandlerImpl {
public:
    /// Takes the delimiters and the text mode of the project as they are now.
    explicit DtaClassicalSharpTagsHandler(UtlTextStream* stream);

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
    [[noreturn]] void fail(const std::string& message) const;
    /// Only bytes 0 to 32 up to the comment end, which is consumed.
    void skipToCommentEnd(const char* message);
    bool readBlock(const std::string& tag, std::string& text, const char* endMessage,
                   const std::string& unclosedMessage);
    /// The key of the current markup, quoted or, when it is an identifier, bare.
    bool readMarkupKey();
    /// Optional '!', optional identifier, with blanks and comments between.
    std::string readDefines();
    void writeProtectLine(UtlTextStream& output, const std::string& name, const DtaProtectedArea& area);
    void writeMarkupLine(UtlTextStream& output, const char* tag);

    std::string commentBegin_;
    std::string commentEnd_;
    /// The end of the marker lines written: "\r\n" in DOS text mode when the
    /// comment end is "\n", else the comment end.
    std::string markerEnd_;
    bool markupKeyIsIdentifier_ = false;
};

} // namespace Quarnefold

// Markers: the comment lines that announce a protected area and close it, and,
// in files expanded in place, those that announce a markup and bracket the
// text generated for it. One interface reads and writes them; the built-in
// form is made of the project's comment delimiters and "##" tags, and a
// project may register scripts that read and write a syntax of its own.
#pragma once

#include <memory>
#include <string>

namespace Quarnefold {

class UtlTextStream;
class DtaBNFScript;
class DtaPatternScript;
struct DtaProtectedArea;

/// Readers move the input location of the stream; a reader that answers false
/// leaves it where it was. Failures are UtlExceptions carrying the stream's
/// position.
class DtaSharpTagsHandlerImpl {
public:
    /// `stream` is the former content being read; null for a writer only.
    explicit DtaSharpTagsHandlerImpl(UtlTextStream* stream) : stream_(stream) {}
    virtual ~DtaSharpTagsHandlerImpl() = default;
    DtaSharpTagsHandlerImpl(const DtaSharpTagsHandlerImpl&) = delete;
    DtaSharpTagsHandlerImpl& operator=(const DtaSharpTagsHandlerImpl&) = delete;

    /// Finds the next markup after the input location; sets the project's markup key.
    virtual bool findExpansionMarkup() = 0;
    /// A script block at the input location.
    virtual bool readMarkupScript(std::string& script) = 0;
    /// A data block at the input location.
    virtual bool readMarkupData(std::string& data) = 0;
    /// The begin marker of the text generated for the current markup, at the input location.
    virtual bool readMarkupBegin() = 0;
    /// Finds its end marker; answers where it begins and leaves the input after it.
    virtual int locateMarkupEnd() = 0;
    virtual void writeMarkupBegin(UtlTextStream& output) = 0;
    virtual void writeMarkupEnd(UtlTextStream& output) = 0;
    /// The next area begin marker, starting before `limit` unless it is -1;
    /// fills `getId` and `getDefines` and leaves the input after its line.
    virtual bool findGenerationProtectBegin(int limit) = 0;
    /// The end marker of that area: where it begins; the input is left after it.
    virtual int locateGenerationProtectEnd() = 0;
    virtual void writeProtectBegin(UtlTextStream& output, const std::string& name,
                                   DtaProtectedArea& area) = 0;
    virtual void writeProtectEnd(UtlTextStream& output, const std::string& name, DtaProtectedArea& area) = 0;

    UtlTextStream* getStream() const { return stream_; }
    const std::string& getId() const { return id_; }
    const std::string& getDefines() const { return defines_; }

protected:
    UtlTextStream* stream_;
    std::string defines_;
    std::string id_;
};

/// Builds the handler of a key registered by scripts in place of the one that
/// runs them through `DtaCustomTagsScripts`.
using DtaCustomSharpTagsHandlerFactory = std::unique_ptr<DtaSharpTagsHandlerImpl> (*)(
    UtlTextStream* stream, const std::string& key, DtaBNFScript* reader, DtaPatternScript* writer);

/// What the generation code builds: the handler that the project's current
/// generation-tags key selects, the built-in one when the key is empty.
class DtaSharpTagsHandler {
public:
    /// Throws "internal error: no generation tags handler registered to the
    /// key 'K'" for a key without scripts.
    explicit DtaSharpTagsHandler(UtlTextStream* stream);
    DtaSharpTagsHandlerImpl& impl() { return *impl_; }
    DtaSharpTagsHandlerImpl* operator->() { return impl_.get(); }

    static void setCustomFactory(DtaCustomSharpTagsHandlerFactory factory);

private:
    std::unique_ptr<DtaSharpTagsHandlerImpl> impl_;
};

} // namespace Quarnefold

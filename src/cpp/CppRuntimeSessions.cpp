// The `debug` and `quantify` blocks of translated code: the interpreter's own
// debugger or profiler session, in which the translated body is a single
// command without a source location. The session therefore stops at and
// counts the scripts that the program interprets inside the block, and
// nothing of the translated code, which has no commands to hear.
#include <functional>
#include <map>
#include <memory>

#include "CppParsingTree.h"
#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/ExprScriptExpression.h"
#include "commands/GrfBlock.h"
#include "commands/Language.h"
#include "parser/DtaScript.h"

namespace Quarnefold {

namespace {

/// What the entry of a block in progress runs: its body and the text of its
/// report file. A recursive call enters the same block again, with its own.
struct Entry {
    const std::function<int()>* body = nullptr;
    const std::function<std::string()>* reportFile = nullptr;
};

class TranslatedBody : public GrfCommand {
public:
    TranslatedBody(GrfBlock* parent, const Entry& entry) : GrfCommand(parent), entry_(entry) {}
    int executeInternal(DtaScriptVariable&) override { return (*entry_.body)(); }
    std::string toString() const override { return "<translated code>"; }

private:
    const Entry& entry_;
};

class TranslatedReportFile : public ExprScriptExpression {
public:
    explicit TranslatedReportFile(const Entry& entry) : entry_(entry) {}
    void appendValue(DtaScriptVariable&, std::string& out) const override { out += (*entry_.reportFile)(); }
    bool mayRunCode() const override { return true; }

private:
    const Entry& entry_;
};

/// One context per block of the program, as the interpreter has one per
/// statement: a block entered again from inside its own session (recursion)
/// runs within that session instead of opening another.
struct Session {
    Entry entry;
    std::unique_ptr<GrfBlock> context;
};

int runSession(const void* site, bool profiler, const std::function<std::string()>* reportFile,
               const std::function<int()>& body) {
    (void)language(); // installs the factories of both contexts
    static std::map<const void*, Session> sessions;
    Session& session = sessions[site];
    if (!session.context) {
        if (profiler) {
            if (DtaScript::profilerFactory == nullptr)
                throw UtlException(
                    "statement 'quantify' needs the profiler, which is not available in this build");
            ExprPtr file;
            if (reportFile != nullptr) file = std::make_unique<TranslatedReportFile>(session.entry);
            session.context = DtaScript::profilerFactory(nullptr, std::move(file));
        } else {
            if (DtaScript::debuggerFactory == nullptr)
                throw UtlException(
                    "statement 'debug' needs the debugger, which is not available in this build");
            session.context = DtaScript::debuggerFactory(nullptr);
        }
        session.context->add(std::make_unique<TranslatedBody>(session.context.get(), session.entry));
    }
    struct Restore {
        Entry& entry;
        Entry saved;
        ~Restore() { entry = saved; }
    } restore{session.entry, session.entry};
    session.entry = {&body, reportFile};
    return session.context->execute(*KXRuntime::getThisTree().getInternalNode());
}

} // namespace

int KXRuntime::debugSession(const void* site, const std::function<int()>& body) {
    return runSession(site, false, nullptr, body);
}

int KXRuntime::quantifySession(const void* site, const std::function<std::string()>* reportFile,
                               const std::function<int()>& body) {
    return runSession(site, true, reportFile, body);
}

} // namespace Quarnefold

#include "cpp/CppGeneratedFile.h"

#include "KXRuntime.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "template/DtaGenerationHooks.h"
#include "template/DtaOutputFile.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

CppGenerationSettings::CppGenerationSettings()
    : project_(DtaGlobalProject::getInstance()), begin_(project_.getCommentBegin()),
      end_(project_.getCommentEnd()), handler_(project_.swapGenerationTagsHandler(std::string())) {
    project_.setCommentBegin("//");
    project_.setCommentEnd("\n");
}

CppGenerationSettings::~CppGenerationSettings() {
    project_.setCommentBegin(begin_);
    project_.setCommentEnd(end_);
    project_.swapGenerationTagsHandler(handler_);
}

namespace {

/// The body of the generation: the composed text, each "\n" written as the
/// project's end of line. Generated C++ holds no raw line break inside a
/// literal (they are escaped), so every one of them ends a line.
class ComposedText : public EXECUTE_FUNCTION {
public:
    explicit ComposedText(const std::string& text) : text_(text) {}
    void run() override {
        const std::string eol = KXRuntime::endl();
        std::string lines;
        lines.reserve(text_.size() + text_.size() / 16);
        size_t begin = 0;
        for (size_t end; (end = text_.find('\n', begin)) != std::string::npos; begin = end + 1)
            lines.append(text_, begin, end - begin).append(eol);
        lines.append(text_, begin, std::string::npos);
        KXRuntime::writeText(lines);
    }

private:
    const std::string& text_;
};

/// The script's readonly and writefile hooks judge what its runs write; a
/// translation is no run, and a hook that cancelled a unit would leave a
/// stale source behind without a word.
class HooksAside {
public:
    HooksAside() : former_(DtaGenerationHooks::install(nullptr)) {}
    ~HooksAside() { DtaGenerationHooks::install(former_); }
    HooksAside(const HooksAside&) = delete;
    HooksAside& operator=(const HooksAside&) = delete;

private:
    DtaGenerationHooks* former_;
};

} // namespace

void writeCppFile(const std::string& file, const std::string& text, const std::string& scriptFile) {
    HooksAside hooks;
    ComposedText body(text);
    DtaPatternScript writer(&body, false);
    writer.getOutputFile().setScriptFileName(scriptFile);
    DtaScriptVariable node(nullptr, "project");
    writer.generate(file.c_str(), node);
}

} // namespace Quarnefold

/*
 * Runs a grammar whose parse writes output, and reads the copy directives such a grammar may hold.
 * translate() and translateString() set translateToFile_ and output_ before they start the
 * inherited generation, and execute() relies on both. For a file, output_ is the path to write;
 * for a text, it carries the result back from execute(). The parsing overrides hand template
 * syntax to DtaPatternScript and the remaining directives to DtaBNFScript.
 */
#include "bnf/DtaTranslateScript.h"

#include "KXRuntime.h"
#include "bnf/Composites.h"
#include "commands/ExprScriptFunction.h"
#include "commands/GrfPredefinedProcedure.h"
#include "core/context/Tracing.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/ParserSupport.h"
#include "template/DtaOutputFile.h"

namespace Quarnefold {

using namespace parsing;

void DtaTranslateScript::traceEngine() {
    // The pointer is null when the script has no filename, and appending a null char pointer to a
    // std::string is undefined, so it is tested first.
    if (getFilenamePtr() != nullptr)
        traceLine(std::string("translation script \"") + getFilenamePtr() + "\":");
    else
        traceLine("translation script (no filename):");
    traceInternalEngine();
}

int DtaTranslateScript::translate(const std::string& inputFile, const std::string& outputFile,
                                  DtaScriptVariable& thisNode) {
    std::string found;
    // An output that already exists on the include path is written where it was found. A virtual
    // file keeps its found name as it is; other names are canonized.
    if (UtlTextStream::existInputFileFromIncludePath(outputFile, found)) {
        output_ = UtlTextStream::existVirtualFile(outputFile) ? found : KXRuntime::canonizePath(found);
    } else {
        output_ = KXRuntime::canonizePath(outputFile);
    }
    // Set on each call, because an earlier translateString() on the same object leaves it false.
    translateToFile_ = true;
    int code = generate(inputFile.c_str(), thisNode);
    // The file is recorded whatever the return code, but not when generate() throws or when there
    // is no script name to record it under.
    if (getFilenamePtr() != nullptr)
        DtaGlobalProject::getInstance().addGeneratedFile(output_, getFilenamePtr());
    return code;
}

int DtaTranslateScript::translateString(const std::string& input, std::string& output,
                                        DtaScriptVariable& thisNode) {
    translateToFile_ = false;
    std::string text = input;
    // Drops the path or text of an earlier run, so that it can't be taken for this run's
    // translation.
    output_.clear();
    int code = generateString(text, thisNode);
    // An entry rule that did not match leaves the caller's text alone.
    if (code == 0 && lastRunMatched()) output = output_;
    output_.clear();
    return code;
}

int DtaTranslateScript::execute(DtaScriptVariable& thisNode) {
    if (getFilenamePtr() != nullptr) getOutputFile().setScriptFileName(getFilenamePtr());
    // The qualified call matters: a plain execute(thisNode) would dispatch back to this override
    // and recurse without end.
    auto parse = [&] { return DtaBNFScript::execute(thisNode); };
    if (translateToFile_) return getOutputFile().generate(output_.c_str(), parse);
    // Generating into a local means that output_ changes only after generateString() has returned;
    // an exception leaves it as it was.
    std::string generated;
    int code = getOutputFile().generateString(generated, parse);
    output_ = generated;
    return code;
}

bool DtaTranslateScript::betweenCommands(UtlTextStream& stream, GrfBlock& block) {
    // Template text belongs to statement blocks only, never to the rules.
    if (parsingRules_) return false;
    return DtaPatternScript::betweenCommands(stream, block);
}

// Naming DtaPatternScript passes over any override in DtaBNFScript, the direct base.
void DtaTranslateScript::parseNonWordInstruction(UtlTextStream& stream, GrfBlock& block) {
    DtaPatternScript::parseNonWordInstruction(stream, block);
}

void DtaTranslateScript::parseCallOrAssignment(const std::string& identifier, UtlTextStream& stream,
                                               GrfBlock& block) {
    DtaPatternScript::parseCallOrAssignment(identifier, stream, block);
}

void DtaTranslateScript::parseOutputProcedure(const std::string& name, GrfBlock& block, UtlTextStream& stream,
                                              MethodCaller& methodCaller) {
    DtaPatternScript::parseOutputProcedure(name, block, stream, methodCaller);
}

DtaScript* DtaTranslateScript::getTargetLanguageParser() {
    // The project raises when the language has no such script.
    DtaScript* parser = DtaGlobalProject::getInstance().getTargetLanguageTranslationScript();
    // Callers get a parser or an exception, never null. For the language "java" the message names
    // ($QUARNEFOLD_HOME)/java/default-scripts/javaTranslationScript.qfp.
    if (parser == nullptr) {
        const std::string& language = getTargetLanguage();
        throw UtlException("compiling a translation script in " + language +
                           " requires \"($QUARNEFOLD_HOME)/" + language + "/default-scripts/" + language +
                           "TranslationScript.qfp\"");
    }
    return parser;
}

void DtaTranslateScript::parseBNFPreprocessorDirective(int startLocation, const std::string& directive,
                                                       UtlTextStream& stream, GrfBlock& block) {
    if (directive == "#implicitCopy") {
        // Here the setting goes to the grammar itself, whereas the same word inside a rule makes a
        // mode for part of that rule. The function is optional: without one only the flag changes.
        getGrammar().implicitCopy = true;
        skip(stream);
        if (auto function = parseImplicitCopyFunction(block, stream)) setCopyFunction(std::move(function));
        return;
    }
    if (directive == "#explicitCopy") {
        getGrammar().implicitCopy = false;
        return;
    }
    DtaBNFScript::parseBNFPreprocessorDirective(startLocation, directive, stream, block);
}

void DtaTranslateScript::parseOtherBNFDirective(UtlTextStream& stream, BNFClause& rule, GrfBlock& block,
                                                const std::string& word, bool& continueMode, bool& noCase,
                                                BNFStepper* stepper) {
    if (word != "implicitCopy" && word != "explicitCopy")
        return DtaBNFScript::parseOtherBNFDirective(stream, rule, block, word, continueMode, noCase, stepper);
    // Stays as constructed for explicitCopy, and for implicitCopy when no function is named.
    BNFCopyFunction copy;
    if (word == "implicitCopy") {
        if (auto function = parseImplicitCopyFunction(block, stream)) {
            // Both casts rely on parseImplicitCopyFunction() returning a call whose first
            // parameter is an ExprScriptConstant; a change there must be matched here.
            auto* call = static_cast<ExprScriptFunction*>(function.get());
            copy.call = call;
            copy.argument = static_cast<ExprScriptConstant*>(call->getParameters()[0].get());
            // copy holds plain pointers into the function, so the script keeps it alive. Moving
            // the unique_ptr, or growing the vector, doesn't move the object itself, and the
            // pointers stay valid.
            ruleCopyFunctions_.push_back(std::move(function));
        }
    }
    auto& mode = append(
        block, std::make_unique<BNFTransformationMode>(&getGrammar(), &block, word == "implicitCopy", copy),
        stream);
    // The elements that follow are parsed into the new mode rather than into the rule directly,
    // which is what limits the setting to them.
    parseBNFElements(stream, rule, mode, continueMode, noCase, stepper, false);
}

} // namespace Quarnefold

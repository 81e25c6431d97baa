/*
 * Turns each marker operation into a run of the project's reader or writer script. An operation
 * puts its name and arguments into the handler's single context node, runs the script, and then
 * takes the answers out of that node. The node lives as long as the handler, so attributes stay
 * from one operation to the next and have to be reset where an old value would mislead. A reader
 * that finds nothing gives false in the find and read methods, but throws in the locate methods.
 */
#include "template/DtaCustomSharpTagsHandler.h"

#include "UtlException.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "template/DtaProtectedAreasBag.h"

namespace Quarnefold {

namespace {
DtaCustomTagsScripts* installedScripts = nullptr;
}

DtaCustomTagsScripts* DtaCustomTagsScripts::installed() {
    return installedScripts;
}

// Ownership does not move: the former object is not deleted but answered, so that the caller can
// put it back.
DtaCustomTagsScripts* DtaCustomTagsScripts::install(DtaCustomTagsScripts* scripts) {
    DtaCustomTagsScripts* former = installedScripts;
    installedScripts = scripts;
    return former;
}

// The handler keeps the scripts object it is given, so a later install does not affect it. That
// object has to outlive the handler, and nothing here deletes the reader or the writer.
DtaCustomSharpTagsHandler::DtaCustomSharpTagsHandler(UtlTextStream* stream, const std::string& key,
                                                     DtaBNFScript* reader, DtaPatternScript* writer,
                                                     DtaCustomTagsScripts& scripts)
    : DtaSharpTagsHandlerImpl(stream), key_(key), reader_(reader), writer_(writer), scripts_(scripts),
      context_(&DtaGlobalProject::getInstance().getRoot(), "handler_context") {}

bool DtaCustomSharpTagsHandler::read(const char* operation) {
    context_.insertNode("execute")->setValue(operation);
    // A handler without input can still write, since write uses only the output passed to it.
    if (stream_ == nullptr)
        throw UtlException("internal error: a generation tags handler reads without input");
    int start = stream_->getInputLocation();
    bool found = scripts_.runReader(reader_, *stream_, context_) == 0;
    // A failed reader may have consumed input; going back lets the caller try something else from
    // the same place. After success the stream stays where the script left it.
    if (!found) stream_->setInputLocation(start);
    return found;
}

void DtaCustomSharpTagsHandler::write(const char* operation, UtlTextStream& output) {
    context_.insertNode("execute")->setValue(operation);
    scripts_.runWriter(writer_, output, context_);
}

// Turns an answer that the script forgot into an error naming the field, the operation and the
// handler's key, instead of a null access.
DtaScriptVariable& DtaCustomSharpTagsHandler::required(const char* attribute, const char* operation) {
    DtaScriptVariable* node = context_.getNode(attribute);
    if (node == nullptr)
        throw UtlException(std::string("field 'this.") + attribute + "' should have been populated by the '" +
                           operation + "' reader of the generation tags handler designated by key '" + key_ +
                           "'");
    return *node;
}

bool DtaCustomSharpTagsHandler::findExpansionMarkup() {
    if (!read("find_expansion_markup")) return false;
    // Kept in the global project, where locateMarkupEnd takes it for its message.
    DtaGlobalProject::getInstance().setMarkupKey(
        std::string(required("markup_key", "find_expansion_markup").getValueView()));
    return true;
}

bool DtaCustomSharpTagsHandler::readMarkupScript(std::string& script) {
    if (!read("read_markup_script")) return false;
    script = required("script", "read_markup_script").getValueView();
    return true;
}

bool DtaCustomSharpTagsHandler::readMarkupData(std::string& data) {
    if (!read("read_markup_data")) return false;
    data = required("data", "read_markup_data").getValueView();
    return true;
}

bool DtaCustomSharpTagsHandler::readMarkupBegin() {
    return read("read_markup_begin");
}

int DtaCustomSharpTagsHandler::locateMarkupEnd() {
    if (!read("locate_markup_end"))
        throw UtlException(*stream_, "unable to locate the end of the markup '" +
                                         DtaGlobalProject::getInstance().getMarkupKey() + "'");
    // The position comes from the script's answer, not from where the stream stands after the run.
    return required("beginning_position", "locate_markup_end").getIntValue();
}

bool DtaCustomSharpTagsHandler::findGenerationProtectBegin(int limit) {
    // The condition of the last area must not stick to the next one.
    context_.removeAttribute("property");
    if (limit < 0) {
        // Without this, the limit of an earlier bounded search would still be visible to the
        // script.
        context_.removeAttribute("end_position");
    } else {
        context_.insertNode("end_position")->setValue(limit);
    }
    if (!read("find_generation_protect_begin")) return false;
    id_ = required("id", "find_generation_protect_begin").getValueView();
    // The property is optional, unlike the id: an area without a condition gets empty defines.
    DtaScriptVariable* property = context_.getNode("property");
    defines_ = property != nullptr ? std::string(property->getValueView()) : std::string();
    return true;
}

int DtaCustomSharpTagsHandler::locateGenerationProtectEnd() {
    // Set again because setArea may have put the name of a written area there since the begin was
    // found.
    context_.insertNode("id")->setValue(id_);
    if (!read("locate_generation_protect_end"))
        throw UtlException(*stream_, "unable to locate the end of the protected area '" + id_ + "'");
    return required("beginning_position", "locate_generation_protect_end").getIntValue();
}

void DtaCustomSharpTagsHandler::writeMarkupBegin(UtlTextStream& output) {
    write("write_markup_begin", output);
}

void DtaCustomSharpTagsHandler::writeMarkupEnd(UtlTextStream& output) {
    write("write_markup_end", output);
}

// Prepares the context for either protect line. An empty condition removes the attribute, so that
// the writer does not see that of an earlier area.
void DtaCustomSharpTagsHandler::setArea(const std::string& name, const std::string& defines) {
    context_.insertNode("id")->setValue(name);
    if (defines.empty()) {
        context_.removeAttribute("property");
    } else {
        context_.insertNode("property")->setValue(defines);
    }
}

void DtaCustomSharpTagsHandler::writeProtectBegin(UtlTextStream& output, const std::string& name,
                                                  DtaProtectedArea& area) {
    setArea(name, area.defines);
    write("write_protect_begin", output);
}

void DtaCustomSharpTagsHandler::writeProtectEnd(UtlTextStream& output, const std::string& name,
                                                DtaProtectedArea& area) {
    setArea(name, area.defines);
    write("write_protect_end", output);
}

} // namespace Quarnefold

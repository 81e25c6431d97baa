/*
 * Reads protected areas back from former text and tracks, by name, which of them the new output
 * has dealt with. Recovery walks a stream marker by marker through a tags handler and fills the
 * map; useProtectedArea and removeProtectedArea then raise an area's generated flag. Once raised,
 * the area can be neither replaced nor placed again, and remainingProtectedAreas leaves it out.
 */
#include "template/DtaProtectedAreasBag.h"

#include "UtlException.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "template/DtaSharpTagsHandler.h"

namespace Quarnefold {

namespace {

/// A handler defined by scripts may answer "found" without reading anything;
/// going round again would never end.
void checkAdvanced(UtlTextStream& stream, int before) {
    // Staying at the same location counts as no progress: going from 40 to 40 throws, from 40 to
    // 41 passes.
    if (stream.getInputLocation() <= before)
        throw UtlException(stream, "the generation tags handler found a marker without moving forward");
}

[[noreturn]] void alreadyGenerated(const std::string& name) {
    throw UtlException("protected area called \"" + name + "\" has already been generated");
}

/// Puts the input location back however the reading ends.
class InputLocationGuard {
public:
    explicit InputLocationGuard(UtlTextStream& stream)
        : stream_(stream), location_(stream.getInputLocation()) {}
    ~InputLocationGuard() { stream_.setInputLocation(location_); }
    InputLocationGuard(const InputLocationGuard&) = delete;
    InputLocationGuard& operator=(const InputLocationGuard&) = delete;

private:
    UtlTextStream& stream_;
    int location_;
};

} // namespace

std::string DtaProtectedAreasBag::getProtectedArea(const std::string& name) const {
    auto found = areas_.find(name);
    return found == areas_.end() ? std::string() : found->second.text;
}

void DtaProtectedAreasBag::setProtectedArea(const std::string& name, const std::string& text) {
    auto found = areas_.find(name);
    if (found == areas_.end()) {
        areas_.emplace(name, DtaProtectedArea(text, ""));
        return;
    }
    if (found->second.generated) alreadyGenerated(name);
    found->second.text = text;
    // The text is no longer what the former file held, so it loses the treatment that recovered
    // text gets when written.
    found->second.recovered = false;
}

DtaProtectedArea& DtaProtectedAreasBag::useProtectedArea(const std::string& name) {
    // One lookup both finds and creates. The reference returned stays valid while the entry is in
    // the map, since std::map does not move its elements.
    auto [found, created] = areas_.try_emplace(name, std::string(), std::string());
    if (!created && found->second.generated) alreadyGenerated(name);
    found->second.generated = true;
    return found->second;
}

bool DtaProtectedAreasBag::removeProtectedArea(const std::string& name) {
    auto found = areas_.find(name);
    if (found == areas_.end() || found->second.generated) return false;
    // Raising the flag instead of erasing keeps the text readable through getProtectedArea, while
    // a later useProtectedArea throws.
    found->second.generated = true;
    return true;
}

void DtaProtectedAreasBag::getProtectedAreaKeys(std::list<std::string>& names) const {
    names.clear();
    for (const auto& [name, area] : areas_)
        names.push_back(name);
}

void DtaProtectedAreasBag::remainingProtectedAreas(std::list<std::string>& names) const {
    names.clear();
    for (const auto& [name, area] : areas_)
        if (!area.generated) names.push_back(name);
}

bool DtaProtectedAreasBag::recoverProtectedArea(DtaSharpTagsHandler& handler, int limit) {
    DtaSharpTagsHandlerImpl& markers = handler.impl();
    UtlTextStream& stream = *markers.getStream();
    if (!markers.findGenerationProtectBegin(limit)) return false;
    std::string name = markers.getId();
    if (areas_.count(name) != 0)
        throw UtlException(stream, "a protected area called \"" + name + "\" already exists");
    // Taken before the end marker is located, because that call moves the input past it.
    int start = stream.getInputLocation();
    int end = markers.locateGenerationProtectEnd();
    if (start < 0 || end < start || end > stream.getSize())
        throw UtlException(stream,
                           "inconsistence in boundaries of the protected area called \"" + name + "\"");
    // With start and end both 120 nothing is stored, yet the answer is still true so that the
    // caller's loop goes on to the next marker. With 120 and 150, 30 characters are kept.
    if (end != start) {
        DtaProtectedArea area(std::string(stream.data() + start, static_cast<std::size_t>(end - start)),
                              markers.getDefines());
        area.recovered = true;
        areas_.emplace(name, std::move(area));
    }
    return true;
}

void DtaProtectedAreasBag::recoverProtectedAreas(UtlTextStream& formerFile) {
    if (DtaGlobalProject::getInstance().getCommentBegin().empty()) return;
    InputLocationGuard guard(formerFile);
    formerFile.setInputLocation(0);
    DtaSharpTagsHandler handler(&formerFile);
    for (int before = formerFile.getInputLocation(); recoverProtectedArea(handler, -1);
         before = formerFile.getInputLocation())
        checkAdvanced(formerFile, before);
}

void DtaProtectedAreasBag::recoverMissingProtectedAreas(UtlTextStream& formerFile) {
    // Reading straight into this bag would throw on the names it already holds. A name repeated
    // within the former text still throws, and try_emplace leaves existing entries and their flags
    // untouched.
    DtaProtectedAreasBag fresh;
    fresh.recoverProtectedAreas(formerFile);
    for (auto& [name, area] : fresh.areas_)
        areas_.try_emplace(name, std::move(area));
}

void DtaProtectedAreasBag::recoverMarkupProtectedAreas(DtaSharpTagsHandler& handler) {
    DtaSharpTagsHandlerImpl& markers = handler.impl();
    UtlTextStream& stream = *markers.getStream();
    if (!markers.readMarkupBegin()) return;
    int afterBegin = stream.getInputLocation();
    int endMarker = markers.locateMarkupEnd();
    int afterEnd = stream.getInputLocation();
    // Locating the end marker moved the input past it, so reading goes back to the start of the
    // markup's text; endMarker then bounds the search.
    stream.setInputLocation(afterBegin);
    for (int before = afterBegin; recoverProtectedArea(handler, endMarker);
         before = stream.getInputLocation())
        checkAdvanced(stream, before);
    stream.setInputLocation(afterEnd);
}

} // namespace Quarnefold

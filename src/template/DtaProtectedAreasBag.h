// Protected areas: the named pieces of a generated file that belong to the
// user. The areas of the former file are read into a bag when a generation
// opens; the template places each one again, and whatever it did not place is
// appended at the end, so no hand-written text is lost.
#pragma once

#include <list>
#include <map>
#include <string>

namespace Quarnefold {

class UtlTextStream;
class DtaSharpTagsHandler;

struct DtaProtectedArea {
    DtaProtectedArea(std::string text, std::string defines)
        : defines(std::move(defines)), text(std::move(text)) {}

    /// A property name, or '!' and a property name; empty: unconditional.
    std::string defines;
    /// From the start of the line after the begin marker to the start of the end marker.
    std::string text;
    /// Placed in the new output, or removed from it.
    bool generated = false;
    /// Read back from the former file: written as it was, without indentation.
    bool recovered = false;
};

class DtaProtectedAreasBag {
public:
    DtaProtectedAreasBag() = default;
    virtual ~DtaProtectedAreasBag() = default;
    DtaProtectedAreasBag(const DtaProtectedAreasBag&) = delete;
    DtaProtectedAreasBag& operator=(const DtaProtectedAreasBag&) = delete;

    /// The area's text; "" when there is none.
    std::string getProtectedArea(const std::string& name) const;
    /// Creates an unconditional area or replaces the text of one (its defines
    /// stay). Throws "protected area called \"N\" has already been generated".
    void setProtectedArea(const std::string& name, const std::string& text);
    /// The area to place now, created empty when missing; marked placed.
    /// Throws as `setProtectedArea` for an area placed already.
    DtaProtectedArea& useProtectedArea(const std::string& name);
    /// Marks the area placed without writing it; false when missing or placed.
    bool removeProtectedArea(const std::string& name);
    /// Names of all areas, in name order.
    void getProtectedAreaKeys(std::list<std::string>& names) const;
    /// Names of the areas not placed yet, in name order.
    void remainingProtectedAreas(std::list<std::string>& names) const;
    bool empty() const { return areas_.empty(); }
    void clear() { areas_.clear(); }

    /// Reads the next area found by the handler (beginning before `limit`
    /// unless it is -1); false when there is none. Throws "a protected area
    /// called \"N\" already exists" and "inconsistence in boundaries of the
    /// protected area called \"N\"". An empty area is not stored.
    bool recoverProtectedArea(DtaSharpTagsHandler& handler, int limit);
    /// Reads every area of the former file with the project's current
    /// markers; nothing when the comment begin is empty. The input location
    /// of the stream is kept.
    void recoverProtectedAreas(UtlTextStream& formerFile);
    /// As `recoverProtectedAreas`, adding only the areas that the bag does
    /// not hold yet (a read again after the markers changed).
    void recoverMissingProtectedAreas(UtlTextStream& formerFile);
    /// The areas in the text that an expansion generated after a markup, when
    /// its begin marker is at the input location; the input is then left
    /// after its end marker.
    void recoverMarkupProtectedAreas(DtaSharpTagsHandler& handler);

    const std::map<std::string, DtaProtectedArea>& getAreas() const { return areas_; }

private:
    std::map<std::string, DtaProtectedArea> areas_;
};

} // namespace Quarnefold

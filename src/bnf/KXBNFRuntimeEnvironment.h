// The state of a parse run by a parser compiled to C++ or driven from Java:
// there is no grammar object, so the ignore mode, the implicit copy and the
// matching areas travel in one environment handed to every compiled clause.
// The guards switch one setting for the lifetime of a block of generated code
// and put back exactly what they found, also when an exception leaves it.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "KXRuntime.h"
#include "core/stream/UtlTextStream.h"

namespace Quarnefold {

class DtaScriptVariable;
class KXBNFRuntimeEnvironment;
class KXBNFRuntimeIgnore;
class KXBNFRuntimeTransformationMode;

/// One area in pre-order; `size` counts the areas of its subtree and `end`
/// stays -1 until the clause succeeds.
struct KXBNFRuntimeMatchingArea {
    const char* clauseSignature;
    int begin;
    int end;
    int size;
};

class KXBNFRuntimeEnvironment {
public:
    KXBNFRuntimeEnvironment(EXECUTE_CLAUSE* ignoreClause, int ignoreMode, bool implicitCopy)
        : ignoreClause_(ignoreClause), ignoreMode_(ignoreMode), implicitCopy_(implicitCopy) {}
    KXBNFRuntimeEnvironment(const KXBNFRuntimeEnvironment&) = delete;
    KXBNFRuntimeEnvironment& operator=(const KXBNFRuntimeEnvironment&) = delete;

    bool implicitCopy() const { return implicitCopy_; }
    int getIgnoreMode() const { return ignoreMode_; }
    EXECUTE_CLAUSE* getIgnoreClause() const { return ignoreClause_; }
    void addClauseSignature(const std::string& signature) { clauseSignatures_.push_back(signature); }
    const std::list<std::string>& getClauseSignatures() const { return clauseSignatures_; }

    void pushIgnoreMode(KXBNFRuntimeIgnore& saved, int mode, EXECUTE_CLAUSE* clause);
    void popIgnoreMode(KXBNFRuntimeIgnore& saved);
    void pushImplicitCopy(KXBNFRuntimeTransformationMode& saved, bool implicitCopy);
    void popImplicitCopy(KXBNFRuntimeTransformationMode& saved);

    /// Writes raw bytes at the output location of the current output.
    void writeBinaryData(const char* data, int length);
    void writeBinaryData(char c) { writeBinaryData(&c, 1); }

    /// Skips ignorable text by the environment's mode, copying it in
    /// implicit-copy mode; the output location from before the copy, else -1.
    int skipEmptyChars();

    // --- matching areas ---
    /// Starts recording: from now on each validator opens an area.
    void activateMatchingAreas();
    bool areMatchingAreasActive() const { return areasActive_; }
    const std::vector<KXBNFRuntimeMatchingArea>& getMatchingAreas() const { return areas_; }
    /// Stores the recorded areas under node ("rules" and "areas").
    void storeMatchingAreas(DtaScriptVariable& node) const;

private:
    friend class KXBNFRuntimeClauseMatchingAreaValidator;

    EXECUTE_CLAUSE* ignoreClause_;
    int ignoreMode_;
    bool implicitCopy_;
    std::list<std::string> clauseSignatures_;
    bool areasActive_ = false;
    std::vector<KXBNFRuntimeMatchingArea> areas_;
    /// The area being recorded; -1 for the root.
    int currentArea_ = -1;
};

class KXBNFRuntimeIgnore {
public:
    KXBNFRuntimeIgnore(KXBNFRuntimeEnvironment& environment, int mode, EXECUTE_CLAUSE* clause)
        : environment_(&environment) {
        environment.pushIgnoreMode(*this, mode, clause);
    }
    ~KXBNFRuntimeIgnore() { environment_->popIgnoreMode(*this); }
    KXBNFRuntimeIgnore(const KXBNFRuntimeIgnore&) = delete;
    KXBNFRuntimeIgnore& operator=(const KXBNFRuntimeIgnore&) = delete;

private:
    friend class KXBNFRuntimeEnvironment;
    KXBNFRuntimeEnvironment* environment_;
    EXECUTE_CLAUSE* savedClause_ = nullptr;
    int savedMode_ = 0;
};

class KXBNFRuntimeTransformationMode {
public:
    KXBNFRuntimeTransformationMode(KXBNFRuntimeEnvironment& environment, bool implicitCopy)
        : environment_(&environment) {
        environment.pushImplicitCopy(*this, implicitCopy);
    }
    ~KXBNFRuntimeTransformationMode() { environment_->popImplicitCopy(*this); }
    KXBNFRuntimeTransformationMode(const KXBNFRuntimeTransformationMode&) = delete;
    KXBNFRuntimeTransformationMode& operator=(const KXBNFRuntimeTransformationMode&) = delete;

private:
    friend class KXBNFRuntimeEnvironment;
    KXBNFRuntimeEnvironment* environment_;
    bool savedImplicitCopy_ = false;
};

/// Hides the current input behind a location for the lifetime of a block;
/// a location outside the content changes nothing.
class KXBNFRuntimeResizeInput {
public:
    explicit KXBNFRuntimeResizeInput(int location);
    ~KXBNFRuntimeResizeInput();
    KXBNFRuntimeResizeInput(const KXBNFRuntimeResizeInput&) = delete;
    KXBNFRuntimeResizeInput& operator=(const KXBNFRuntimeResizeInput&) = delete;

private:
    UtlTextStream* input_;
    UtlTextStreamBounds bounds_;
};

/// The local variables of one execution of a compiled clause, in a frame
/// named "##stack## clause" made on first use.
class KXBNFClauseScope {
public:
    KXBNFClauseScope() = default;
    ~KXBNFClauseScope();
    KXBNFClauseScope(const KXBNFClauseScope&) = delete;
    KXBNFClauseScope& operator=(const KXBNFClauseScope&) = delete;

    /// A local of that name, else the attribute of the current "this" node;
    /// null when neither exists.
    DtaScriptVariable* getNode(const std::string& name);
    /// As `getNode`, but a name found nowhere becomes a new local.
    DtaScriptVariable* getOrCreateLocalNode(const std::string& name);

private:
    std::unique_ptr<DtaScriptVariable> scope_;
};

/// Records the area of one execution of a compiled clause; inactive when the
/// environment records no areas.
class KXBNFRuntimeClauseMatchingAreaValidator {
public:
    KXBNFRuntimeClauseMatchingAreaValidator(const char* clauseSignature,
                                            KXBNFRuntimeEnvironment* environment);
    ~KXBNFRuntimeClauseMatchingAreaValidator();
    KXBNFRuntimeClauseMatchingAreaValidator(const KXBNFRuntimeClauseMatchingAreaValidator&) = delete;
    KXBNFRuntimeClauseMatchingAreaValidator&
    operator=(const KXBNFRuntimeClauseMatchingAreaValidator&) = delete;

    /// The clause succeeded: its area ends at the input location.
    void validate();
    /// Drops the children of the area that end after location.
    void purgeChildsAfterPosition(int location);

private:
    KXBNFRuntimeEnvironment* environment_;
    int parent_ = -1;
    int index_ = -1;
};

} // namespace Quarnefold

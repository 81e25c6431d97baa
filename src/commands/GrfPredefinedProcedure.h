// A call of a predefined procedure: its `Builtin` row and its arguments in
// parameter order. The parser fills the arguments by the row's parameter kinds.
#pragma once

#include <vector>

#include "commands/Builtin.h"
#include "commands/GrfCommand.h"

namespace Quarnefold {

class GrfPredefinedProcedure : public GrfCommand {
public:
    explicit GrfPredefinedProcedure(const Builtin& row) : row_(row) {}
    /// The row of a predefined procedure, null when none has that name.
    static const Builtin* findProcedure(const std::string& name);

    void addParameter(ExprPtr parameter) { parameters_.push_back(std::move(parameter)); }
    const std::vector<ExprPtr>& getParameters() const { return parameters_; }
    const Builtin& getRow() const { return row_; }

    void accept(GrfVisitor& visitor) const override;
    /// The procedure's script name, except `error`, which counts as a statement.
    const char* getFunctionName() const override;
    int executeInternal(DtaScriptVariable& visibility) override;

private:
    const Builtin& row_;
    std::vector<ExprPtr> parameters_;
};

} // namespace Quarnefold

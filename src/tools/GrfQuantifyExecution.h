// The profiler: an execution context that counts how often every command
// below it runs, how often the predefined functions and procedures are used
// and how long the user functions and clauses take, then reports it as text
// on the console or as an HTML listing of the scripts, coloured by count.
#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "commands/ExprScriptExpression.h"
#include "commands/GrfExecutionContext.h"

namespace Quarnefold {

class GrfQuantifyExecution : public GrfExecutionContext {
public:
    struct FunctionRecord {
        std::string name;
        std::string file;
        int location = 0;
        int occurrences = 0;
        int timeInMillis = 0;
    };

    /// What one walk over commands found.
    struct Statistics {
        std::map<std::string, int> procedures;
        std::map<std::string, std::map<std::string, FunctionRecord>> userFunctions;
        std::map<std::string, std::map<int, int>> coverage;
        int coveredCommands = 0;
        int totalCommands = 0;

        void merge(const Statistics& other);
    };

    GrfQuantifyExecution(GrfBlock* parent, ExprPtr reportFile);
    ~GrfQuantifyExecution() override;

    int openSession(DtaScriptVariable& visibility) override;
    void handleBeforeExecution(GrfCommand* command, DtaScriptVariable& visibility) override;
    void handleAfterExecution(GrfCommand*, DtaScriptVariable&) override {}
    /// A call left by an exception ends its activation here.
    void handleAfterException(GrfCommand* command, DtaScriptVariable& visibility,
                              UtlException& exception) override;
    void handleStartingFunction(GrfCommand* callee) override;
    void handleEndingFunction(GrfCommand* callee) override;
    void handleBeforeScriptExecution(GrfBlock&, DtaScriptVariable&) override {}
    void handleAfterScriptExecution(GrfBlock& rootBlock, DtaScriptVariable& visibility) override;
    bool isProfiler() const override { return true; }
    const ExprScriptExpression* getReportFile() const override { return htmlFile_.get(); }

    /// The callback of `applyRecursively`: fills the statistics being collected.
    static void collectStatistics(GrfCommand* command);

    void displayResults(DtaScriptVariable& visibility);
    void generateHTMLFile(const std::string& file, DtaScriptVariable& visibility);

    const std::map<std::string, int>& getProcedures() const { return procedures_; }
    int getCoveredCommands() const { return coveredCommands_; }
    int getTotalCommands() const { return totalCommands_; }

private:
    static void registerProcedure(Statistics& statistics, GrfCommand* command);
    static void registerUserFunction(Statistics& statistics, GrfCommand* command);
    static void registerCoverage(Statistics& statistics, GrfCommand* command);
    static Statistics collect(GrfBlock& block);

    std::map<std::string, int> procedures_;
    std::map<std::string, std::map<std::string, FunctionRecord>> userFunctions_;
    std::map<std::string, std::map<int, int>> coverage_;
    ExprPtr htmlFile_;
    int coveredCommands_ = 0;
    int totalCommands_ = 0;

    /// The last statistics of each script that ended under this session: a
    /// script run again replaces its earlier figures instead of adding them.
    std::unordered_map<const GrfBlock*, Statistics> scripts_;
    /// Running activations of every timed callee: only the outermost one
    /// starts and stops its timer, so recursion is timed once.
    std::unordered_map<GrfCommand*, int> activations_;
};

} // namespace Quarnefold

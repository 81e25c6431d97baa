// A call in an expression: of a user function, or of a predefined function
// described by its `Builtin` row. The class is bound when the script is
// parsed; a call looks nothing up at run time.
#pragma once

#include <vector>

#include "commands/Builtin.h"
#include "commands/ExprScriptExpression.h"

namespace Quarnefold {

class GrfBlock;
class GrfFunction;
class UtlTextStream;
class DtaScript;

class ExprScriptFunction : public ExprScriptExpression {
public:
    /// A call of a user function.
    explicit ExprScriptFunction(GrfFunction* function);
    /// A call of a predefined function.
    explicit ExprScriptFunction(const Builtin& builtin) : builtin_(&builtin) {}
    ~ExprScriptFunction() override;

    /// The call object for `name`: a predefined function (after the warning of
    /// a deprecated name), else a user function visible from `block`; null
    /// when neither exists. A predefined function called with a key fails.
    static std::unique_ptr<ExprScriptFunction> create(GrfBlock& block, UtlTextStream& script,
                                                      const std::string& name, const std::string& templateKey,
                                                      bool genericKey);
    /// x.size(), x.length(), x.empty() and x.f(): the method-call form.
    static std::unique_ptr<ExprScriptFunction> createMethod(GrfBlock& block, UtlTextStream& script,
                                                            const std::string& name,
                                                            const std::string& templateKey, bool genericKey);
    /// The row of a predefined function, null when none has that name.
    static const Builtin* findBuiltin(const std::string& name);
    /// Every predefined function, by name.
    static std::vector<const Builtin*> getFunctionRegister();
    static void clearCounters();

    void addParameter(ExprPtr parameter) { parameters_.push_back(std::move(parameter)); }
    void clearParameters() { parameters_.clear(); }
    const std::vector<ExprPtr>& getParameters() const { return parameters_; }
    void setTemplateKey(ExprPtr key) { templateKey_ = std::move(key); }
    const ExprScriptExpression* getTemplateKey() const { return templateKey_.get(); }
    GrfFunction* getUserFunction() const { return function_; }
    const Builtin* getBuiltin() const { return builtin_; }

    virtual int getParameterType(int index) const;
    /// A new copy of the default of a trailing parameter, null when required.
    virtual ExprPtr getDefaultParameter(int index) const;
    virtual int getArity() const;
    virtual int getMinArity() const;
    virtual const char* getName() const;
    virtual int getThisPosition() const { return builtin_ ? builtin_->thisPosition : 0; }
    virtual bool isGenerateFunction() const { return builtin_ && builtin_->templateOnly; }
    virtual bool isParseFunction() const { return builtin_ && builtin_->parseOnly; }
    /// Called by the parser once every argument is in place.
    virtual void initializationDone() {}

    void accept(GrfVisitor& visitor) const override;
    bool isFunctionCall() const override { return true; }
    bool mayRunCode() const override { return true; }
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    std::string getValue(DtaScriptVariable& visibility) const override;
    bool getBooleanValue(DtaScriptVariable& visibility) const override;
    int getIntValue(DtaScriptVariable& visibility) const override;
    double getDoubleValue(DtaScriptVariable& visibility) const override;
    /// A result that nobody reads is not made into text.
    void evaluate(DtaScriptVariable& visibility) const override;
    std::string toString() const override;

protected:
    /// For hand-written predefined classes.
    ExprScriptFunction() = default;

private:
    std::string callUserFunction(DtaScriptVariable& visibility) const;

    std::vector<ExprPtr> parameters_;
    ExprPtr templateKey_;
    GrfFunction* function_ = nullptr;
    /// A function of the plain class without key, whose call the typed
    /// readings make themselves.
    bool plainCall_ = false;
    const Builtin* builtin_ = nullptr;
};

/// What a call of a built-in that runs a script named by a file keeps: the
/// block the script is read under (so that it sees the caller's functions),
/// the directory current when the call was parsed, and the script it read
/// last with its name. A call site reads its script once, whatever later
/// happens to the file; only another name or a virtual file reads again.
struct DtaCalledScriptSite {
    GrfBlock* block = nullptr;
    std::string directory;
    std::string name;
    std::shared_ptr<DtaScript> script;
};

/// The argument of the built-ins that take a script: a file-name expression,
/// or a script written inline and parsed at once.
class ExprScriptScriptFile : public ExprScriptExpression {
public:
    /// A script named by `fileName`, called from `block`.
    ExprScriptScriptFile(ExprPtr fileName, GrfBlock& block);
    explicit ExprScriptScriptFile(std::shared_ptr<DtaScript> script) : script_(std::move(script)) {}
    bool isFileName() const { return fileName_ != nullptr; }
    const ExprScriptExpression* getFileName() const { return fileName_.get(); }
    /// Hands the parsed script over to the command that runs it.
    std::shared_ptr<DtaScript> releaseScript() { return std::move(script_); }
    DtaScript* getScript() const { return script_.get(); }
    /// A share of the script written inline, for a registration that may
    /// outlive the call.
    std::shared_ptr<DtaScript> shareScript() const { return script_; }
    /// The cache of a script named by a file; running the call fills it.
    DtaCalledScriptSite& getSite() const { return site_; }

    void accept(GrfVisitor& visitor) const override;
    bool mayRunCode() const override { return fileName_ ? fileName_->mayRunCode() : false; }
    void appendValue(DtaScriptVariable& visibility, std::string& out) const override;
    std::string toString() const override;

private:
    ExprPtr fileName_;
    std::shared_ptr<DtaScript> script_;
    mutable DtaCalledScriptSite site_;
};

} // namespace Quarnefold

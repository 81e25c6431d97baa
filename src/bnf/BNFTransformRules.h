// `#transformRules filter {header translation} {body translation}`: before a
// rule is read, its header and body texts are offered to the transform rules
// in order; the first whose filter accepts the rule's name replaces them in
// the script text by their translations.
#pragma once

#include <memory>
#include <string>

#include "commands/ExprScriptExpression.h"

namespace Quarnefold {

class DtaTranslateScript;
class GrfBlock;
class UtlTextStream;

class BNFTransformRules {
public:
    BNFTransformRules();
    virtual ~BNFTransformRules();
    BNFTransformRules(const BNFTransformRules&) = delete;
    BNFTransformRules& operator=(const BNFTransformRules&) = delete;

    void setFilter(ExprPtr filter) { filter_ = std::move(filter); }
    void setHeaderTranslation(std::shared_ptr<DtaTranslateScript> script) { header_ = std::move(script); }
    void setBodyTranslation(std::shared_ptr<DtaTranslateScript> script) { body_ = std::move(script); }

    /// True when the filter selected the rule, whether or not a text changed.
    virtual bool transform(UtlTextStream& script, int headerLocation, int bodyLocation,
                           const std::string& ruleName, const std::string& header, const std::string& body);

private:
    ExprPtr filter_;
    std::shared_ptr<DtaTranslateScript> header_;
    std::shared_ptr<DtaTranslateScript> body_;
};

} // namespace Quarnefold

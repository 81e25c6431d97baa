// The literal tree written in braces in declarations and assignments:
// an optional value, items (keyed or not, possibly trees themselves) and
// attributes, some of which are references ('&name').
#pragma once

#include <map>
#include <vector>

#include "commands/ExprScriptExpression.h"

namespace Quarnefold {

class ExprScriptConstantTree : public ExprScriptExpression {
public:
    /// Attribute names sort by the bare name, '&' ignored.
    struct BareNameOrder {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Attributes = std::map<std::string, ExprPtr, BareNameOrder>;

    struct Item {
        ExprPtr key; ///< null for an item pushed without key
        ExprPtr value;
    };

    void setValueExpression(ExprPtr value) { value_ = std::move(value); }
    /// An expression already stored under the name is replaced.
    void setAttribute(const std::string& name, ExprPtr expression);
    void addItem(ExprPtr value) { items_.push_back({nullptr, std::move(value)}); }
    void addItemWithKey(ExprPtr key, ExprPtr value) { items_.push_back({std::move(key), std::move(value)}); }

    const ExprScriptExpression* getValueExpression() const { return value_.get(); }
    const Attributes& getAttributes() const { return attributes_; }
    const std::vector<Item>& getItems() const { return items_; }

    /// Writes the tree into `target`; expressions are evaluated in `visibility`.
    void setTree(DtaScriptVariable& visibility, DtaScriptVariable& target) const;

    void accept(GrfVisitor& visitor) const override;
    const ExprScriptConstantTree* asConstantTree() const override { return this; }
    bool mayRunCode() const override { return true; }
    void appendValue(DtaScriptVariable&, std::string&) const override;
    std::string toString() const override;

private:
    ExprPtr value_;
    Attributes attributes_;
    std::vector<Item> items_;
};

} // namespace Quarnefold

// Declared classes: the expected shape of parse-tree nodes, carried in the
// type words of parameters, variables and class attributes. A class changes
// nothing at run time; it serves comparisons of signatures and translation.
#pragma once

#include <map>
#include <string>

namespace Quarnefold {

class GrfBlock;

class DtaClass {
public:
    /// Takes the next id of the class table (1-based position << 8).
    DtaClass(GrfBlock* owner, const std::string& name);
    /// Clears its entry of the class table; ids are never reused.
    virtual ~DtaClass();
    DtaClass(const DtaClass&) = delete;
    DtaClass& operator=(const DtaClass&) = delete;

    /// The type used for the class in generated C++.
    virtual std::string getCppTypeSpecifier() const { return name_; }

    const std::string& getName() const { return name_; }
    GrfBlock* getOwner() const { return owner_; }
    int getTypeWord(int parameterType) const { return parameterType | idWord_; }
    DtaClass* getExtendedClass() const { return extended_; }
    void setExtendedClass(DtaClass* extended) { extended_ = extended; }
    const std::map<std::string, int>& getAttributes() const { return attributes_; }
    /// -1 when the class has no attribute of that name.
    int getAttributeType(const std::string& name) const;
    /// False, changing nothing, when the attribute exists.
    bool setAttribute(const std::string& name, int typeWord, DtaClass* attributeClass);

    /// The class named by the id bits of a type word; null below 256 and for
    /// a destroyed class.
    static DtaClass* getClass(int typeWord);

private:
    GrfBlock* owner_;
    std::string name_;
    int idWord_;
    DtaClass* extended_ = nullptr;
    std::map<std::string, int> attributes_;
};

/// A type of the target language, named by the target-language parser.
class DtaTargetLanguageTypeSpecifier : public DtaClass {
public:
    using DtaClass::DtaClass;
    std::string getCppTypeSpecifier() const override {
        return "TARGET_LANGUAGE_TYPE_SPECIFIER(" + getName() + ")";
    }
};

} // namespace Quarnefold

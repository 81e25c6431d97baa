// The `class` statement, parameter types and class references.
#include <memory>

#include "commands/DtaClass.h"
#include "commands/GrfBlock.h"
#include "parser/DtaScript.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

// Maps the type word to a PARAMETER_ code and lets parseClassReference add an optional class, so
// `node<Foo>` comes back as one int carrying both.
int DtaScript::parseParameterType(GrfBlock& block, UtlTextStream& stream) {
    skip(stream);
    std::string word;
    if (!stream.readIdentifier(word))
        fail(stream,
             "syntax error, variable/parameter type expected (value, node, reference and index eventually)");
    int kind;
    if (word == "value")
        kind = PARAMETER_VALUE;
    else if (word == "node")
        kind = PARAMETER_NODE;
    else if (word == "iterator")
        kind = PARAMETER_ITERATOR;
    else if (word == "reference")
        kind = PARAMETER_REFERENCE;
    else if (word == "index") {
        // The old spellings 'index' and 'variable' give the same codes as 'iterator' and 'node',
        // so a prototype using one and a body using the other still agree.
        kind = PARAMETER_ITERATOR;
        warnOnce(
            stream.getLocationPrefix(true) +
            "warning! parameter type 'index' is obsolete since version 3.11 -> replace it by 'iterator'");
    } else if (word == "variable") {
        kind = PARAMETER_NODE;
        warnOnce(
            stream.getLocationPrefix(true) +
            "warning! parameter type 'variable' is obsolete since version 3.8.7 -> replace it by 'node'");
    } else {
        fail(stream, "Unknown parameter type \"" + word + "\"");
    }
    return parseClassReference(block, stream, kind);
}

// Returns typeWord unchanged when no '<' follows, so it can be called after any type. Otherwise
// the class's getTypeWord turns the kind into a word that also identifies the class, and
// DtaClass::getClass gets the class back from it.
int DtaScript::parseClassReference(GrfBlock& block, UtlTextStream& stream, int typeWord) {
    if (!accept(stream, '<')) return typeWord;
    if (typeWord == PARAMETER_VALUE)
        fail(stream, "only a node or a reference parameter can point to a class");
    skip(stream);
    // With a target language set, an unknown type is no error: its first use registers a specifier
    // in the block and later uses find it. Without one, the class must already be declared.
    if (!targetLanguage_.empty()) {
        std::string type = parseAlienTypeName(stream);
        DtaClass* specifier = block.getClass(type);
        if (specifier == nullptr)
            specifier = block.addClass(type, std::make_shared<DtaTargetLanguageTypeSpecifier>(&block, type));
        typeWord = specifier->getTypeWord(typeWord);
        expect(stream, '>', "syntax error, '>' expected");
        return typeWord;
    }
    std::string name;
    if (!stream.readIdentifier(name)) fail(stream, "syntax error, class name expected");
    DtaClass* found = block.getClass(name);
    if (found == nullptr) fail(stream, "undefined class '" + name + "'");
    typeWord = found->getTypeWord(typeWord);
    expect(stream, '>', "syntax error, '>' expected");
    return typeWord;
}

// Serves both `class A;` and `class A { ... }`. The first only registers the name; the second
// finds that entry, or makes one, and fills it in.
void DtaScript::parseClass(GrfBlock& block, UtlTextStream& stream) {
    skip(stream);
    std::string name;
    if (!stream.readIdentifier(name)) fail(stream, "syntax error, class name expected");
    DtaClass* declared = block.getClass(name);
    if (declared != nullptr) {
        // A base or an attribute marks the class as already defined. An entry with neither is
        // taken as a forward declaration that may be completed here.
        if (declared->getExtendedClass() != nullptr || !declared->getAttributes().empty())
            fail(stream, "the class '" + name + "' cannot be declared twice");
    } else {
        // Registered before the body is read, so that an attribute can refer to its own class, as
        // in `class A { next : node<A>; }`.
        declared = block.addClass(name, std::make_shared<DtaClass>(&block, name));
    }
    bool extends = false;
    if (accept(stream, ':')) {
        skip(stream);
        std::string base;
        if (!stream.readIdentifier(base)) fail(stream, "syntax error, extended class expected after ':'");
        DtaClass* extended = block.getClass(base);
        if (extended == nullptr) fail(stream, "the extended class '" + base + "' doesn't exist");
        declared->setExtendedClass(extended);
        extends = true;
    }
    if (accept(stream, ';')) {
        // The base is already set by now, so the flag is what tells `class A : B;`, which is
        // refused, from a plain forward declaration.
        if (extends)
            fail(stream,
                 "a forward declaration of a class doesn't admit the specification of the extended class");
        return;
    }
    expect(stream, '{', "syntax error, '{' expected");
    if (!accept(stream, '}')) {
        for (;;) {
            skip(stream);
            std::string attribute;
            // A pair of brackets in place of a name declares an attribute stored under the name
            // "[]".
            if (stream.readIfEqualToChar('[')) {
                expect(stream, ']', "syntax error, attribute name or '}' expected");
                attribute = "[]";
            } else if (!stream.readIdentifier(attribute)) {
                fail(stream, "syntax error, attribute name or '}' expected");
            }
            if (declared->getAttributeType(attribute) != -1)
                fail(stream, "the attribute '" + name + "::" + attribute + "' is declared twice");
            expect(stream, ':', "syntax error, ':' expected");
            int typeWord = parseParameterType(block, stream);
            // Looked up before PARAMETER_ARRAY is added to the word: `items : node<Foo>[];`
            // records Foo as the class and the array flag in the type.
            DtaClass* attributeClass = DtaClass::getClass(typeWord);
            if (accept(stream, '[')) {
                expect(stream, ']', "syntax error, ']' expected");
                typeWord |= PARAMETER_ARRAY;
            }
            declared->setAttribute(attribute, typeWord, attributeClass);
            // The ';' is required after the last attribute too, since '}' is only looked for once
            // it has been read.
            expect(stream, ';', "syntax error, ';' expected");
            if (accept(stream, '}')) break;
        }
    }
    // A ';' after the closing brace is optional.
    accept(stream, ';');
}

} // namespace Quarnefold

/*
 * Generates a C++ class, as a header and a body, with static members for the functions that
 * scripts declare external. The entry point at the end derives the class name from the file name
 * and passes it to both generators as the value of the tree node they run on. Both walk the same
 * list of external functions and build names and parameter lists with the same helpers, which
 * keeps declarations, definitions and registrations in step. Handwritten code lives in named
 * protected areas, whose recovered text is put back when the stub is generated again. The
 * generated init() registers the members with the runtime under their script signatures.
 */
#include "cpp/CppExternalStub.h"

#include <vector>

#include "CppParsingTree.h"
#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/GrfFunction.h"
#include "core/project/DtaGlobalProject.h"
#include "cpp/CppCompileContext.h"
#include "cpp/CppGeneratedFile.h"

namespace Quarnefold {

namespace {

// A Dispatcher is a function with instantiations and chooses among them by a key at run time; a
// TemplateMember is one such instantiation; the remaining functions are Plain.
enum class Kind { Plain, Dispatcher, TemplateMember };

Kind kindOf(const GrfFunction& f) {
    // This test comes first, so a function that has instantiations counts as a dispatcher even if
    // it is an instantiation itself.
    if (!f.getInstantiations().empty()) return Kind::Dispatcher;
    if (f.isATemplateInstantiation() || f.getGenericInstantiation() != nullptr) return Kind::TemplateMember;
    return Kind::Plain;
}

// The name of the C++ member, which also names its protected area. A template key may hold
// characters that a C++ name can't, so it is turned into an identifier first.
std::string member(const GrfFunction& f) {
    if (kindOf(f) == Kind::Plain) return f.getName();
    return "_compilerTemplateFunction_" + f.getName() + "_compilerInstantiation_" +
           CppCompileContext::convertToCppIdentifier(f.getTemplateKey());
}

/// A comment line: the signature may hold quotes, and no byte of it ends the comment.
std::string comment(const char* beginning, const GrfFunction& f) {
    return beginning + CppCompileContext::escapeCpp(f.getSignature()) + "':";
}

// The texts end with an opening quote, which comment() closes after the signature.
const char* beginning(const GrfFunction& f, bool header) {
    switch (kindOf(f)) {
    case Kind::Dispatcher:
        return header ? "\t\t// template dispatcher '" : "// template dispatcher '";
    case Kind::TemplateMember:
        return header ? "\t\t// template function '" : "// template function '";
    default:
        return header ? "\t\t// function '" : "// function '";
    }
}

std::string parameters(const GrfFunction& f) {
    bool dispatcher = kindOf(f) == Kind::Dispatcher;
    std::string text = dispatcher ? "const std::string& _compilerTemplateFunction_dispatching" : "";
    const auto& list = f.getParameters();
    for (size_t i = 0; i < list.size(); ++i) {
        // A dispatcher's key comes before the script's own parameters, so even the first of those
        // needs a comma.
        if (dispatcher || i > 0) text += ", ";
        // The mode is the low byte of the type word; the higher bits are masked off before it is
        // compared.
        int mode = list[i].typeWord & 0xff;
        if (mode == PARAMETER_VALUE)
            text += "Quarnefold::CppParsingTree_value ";
        else if (mode <= PARAMETER_REFERENCE)
            text += "const Quarnefold::CppParsingTree_var& ";
        text += CppCompileContext::convertToCppVariable(list[i].name);
    }
    return text;
}

/// The arguments that a list adapter hands over, one handle a parameter.
std::string listArguments(const GrfFunction& f, bool afterKey) {
    // With two parameters after a key this gives ", tParameters[0], tParameters[1]", and without
    // parameters it gives nothing, so the call stays well formed in both cases. The array must
    // hold the handles in the order of declaration.
    std::string text;
    for (size_t i = 0; i < f.getParameters().size(); ++i)
        text += (afterKey || i > 0 ? ", " : "") + std::string("tParameters[") + std::to_string(i) + "]";
    return text;
}

void line(const std::string& text = std::string()) {
    KXRuntime::writeText(text + KXRuntime::endl());
}

/// An area whose default is written while the recovered text is empty.
void area(const std::string& name, const std::string& fallback) {
    // Once the area holds text, the fallback is no longer used, so a changed default doesn't reach
    // stubs that were filled in before.
    if (KXRuntime::getProtectedArea(name).empty())
        KXRuntime::populateProtectedArea(name, fallback);
    else
        KXRuntime::setProtectedArea(name);
}

// The class name is the value of the current node. It is empty for a path such as "out/", which
// names no file, and generation then stops with an error. The name goes into the code unchanged,
// so the file name must be a valid C++ identifier.
std::string className() {
    const char* value = KXRuntime::getThisTree().getValue();
    if (value == nullptr || *value == '\0')
        throw UtlException("while generating the C++ external stub: no class name specified!");
    return value;
}

class ExecuteServerPageCppHeader : public EXECUTE_FUNCTION {
public:
    void run() override {
        const std::string c = className();
        line("#ifndef _" + c + "_h_");
        line("#define _" + c + "_h_");
        line();
        line("#include <string>");
        area("INCLUDE FILES", "#include \"UtlException.h\"" + KXRuntime::endl());
        line();
        line("namespace Quarnefold {");
        // Forward declarations are enough here, even for the type passed by value, because the
        // header only declares functions; the body needs the full classes.
        line("\tclass CppParsingTree_var;");
        line("\tclass CppParsingTree_value;");
        line("}");
        line();
        line("class " + c + " {");
        line("\tprivate:");
        KXRuntime::setProtectedArea("attributes");
        line();
        line("\tpublic:");
        line("\t\tstatic void init();");
        line();
        for (const GrfFunction* f : GrfFunction::externalFunctions()) {
            bool dispatcher = kindOf(*f) == Kind::Dispatcher;
            line(comment(beginning(*f, true), *f));
            line("\t\tstatic std::string " + member(*f) + "(" + parameters(*f) + ");");
            // Next to the member with its named parameters stands an adapter that takes the
            // handles as one array. That gives functions with different parameters the same C++
            // type, as registration requires.
            line("\t\tstatic std::string " + member(*f) + "_compilerVarlist(" +
                 (dispatcher ? "const std::string& _compilerTemplateFunction_dispatching, " : "") +
                 "Quarnefold::CppParsingTree_var* tParameters);");
            // A dispatcher gets a second adapter without the key, under the function's own name,
            // for calls that give no key.
            if (dispatcher)
                line("\t\tstatic std::string " + f->getName() +
                     "_compilerVarlist(Quarnefold::CppParsingTree_var* tParameters);");
        }
        line();
        // This area lies before the closing brace, so what is written there belongs to the public
        // part of the class.
        KXRuntime::setProtectedArea("interfaces");
        line("};");
        line();
        line("#endif");
    }
};

class ExecuteServerPageCppBody : public EXECUTE_FUNCTION {
public:
    void run() override {
        const std::string c = className();
        line("#ifdef WIN32");
        line("#pragma warning(disable: 4786)");
        line("#endif");
        line();
        area("INCLUDE FILES", "#include \"CppParsingTree.h\"" + KXRuntime::endl() +
                                  "#include \"KXRuntime.h\"" + KXRuntime::endl());
        line("#include \"" + c + ".h\"");
        line();
        line("void " + c + "::init() {");
        const auto& functions = GrfFunction::externalFunctions();
        for (const GrfFunction* f : functions) {
            // The compiler undoes the escaping, so the function is registered under its signature
            // as the script system spells it.
            std::string signature = "\"" + CppCompileContext::escapeCpp(f->getSignature()) + "\"";
            // A dispatcher is registered twice under one signature: the adapter without a key as
            // an ordinary function, and the one with a key as a template dispatcher.
            if (kindOf(*f) == Kind::Dispatcher) {
                line("\tQuarnefold::KXRuntime::registerExternalFunction(" + signature + ", " + c +
                     "::" + f->getName() + "_compilerVarlist);");
                line("\tQuarnefold::KXRuntime::registerExternalTemplateDispatcherFunction(" + signature +
                     ", " + c + "::" + member(*f) + "_compilerVarlist);");
            } else {
                line("\tQuarnefold::KXRuntime::registerExternalFunction(" + signature + ", " + c +
                     "::" + member(*f) + "_compilerVarlist);");
            }
        }
        line("}");
        line();
        for (const GrfFunction* f : functions)
            function(c, *f);
        line();
        KXRuntime::setProtectedArea("implementation");
    }

private:
    // Writes the definitions for one function: the member with its protected area, the array
    // adapter that calls it and, for a dispatcher, the adapter without a key.
    static void function(const std::string& c, const GrfFunction& f) {
        bool dispatcher = kindOf(f) == Kind::Dispatcher;
        const std::string m = member(f);
        line(comment(beginning(f, false), f));
        line("std::string " + c + "::" + m + "(" + parameters(f) + ") {");
        if (dispatcher) {
            // The names are converted just as in parameters(), so the forwarded arguments match
            // the declared ones. For the key "java" and the parameters a and b, the generated line
            // compares the key with "java" and returns the result of that instantiation's member
            // called with (a, b).
            std::string names;
            for (size_t i = 0; i < f.getParameters().size(); ++i)
                names += (i ? ", " : "") + CppCompileContext::convertToCppVariable(f.getParameters()[i].name);
            // The instantiation's member carries its key as an identifier.
            for (const auto& [key, instantiation] : f.getInstantiations())
                line("\tif (_compilerTemplateFunction_dispatching == \"" + CppCompileContext::escapeCpp(key) +
                     "\") return " + m + CppCompileContext::convertToCppIdentifier(key) + "(" + names + ");");
            // This check follows the comparisons, so a key that matched none of them raises an
            // error naming it. Only an empty key gets past it to the protected area, which thus
            // holds the body for calls without a key.
            line("\tif (!_compilerTemplateFunction_dispatching.empty()) throw "
                 "Quarnefold::UtlException(\"template "
                 "function '" +
                 CppCompileContext::escapeCpp(f.getName()) +
                 "<\\\"\" + _compilerTemplateFunction_dispatching + \"\\\">' hasn't been implemented\");");
        }
        // The area is found again by the member's name, so handwritten code stays attached only
        // while the function's name and template key stay the same.
        KXRuntime::setProtectedArea(m);
        // The default return stands outside the area and lets an unfilled member compile. It is
        // dropped as soon as the area has text, which must then return a value itself.
        if (KXRuntime::getProtectedArea(m).empty()) line("\treturn \"\";");
        line("}");
        line();
        line("std::string " + c + "::" + m + "_compilerVarlist(" +
             (dispatcher ? "const std::string& _compilerTemplateFunction_dispatching, " : "") +
             "Quarnefold::CppParsingTree_var* tParameters) {");
        line("\treturn " + m + "(" + (dispatcher ? "_compilerTemplateFunction_dispatching" : "") +
             listArguments(f, dispatcher) + ");");
        line("}");
        line();
        if (dispatcher) {
            line("std::string " + c + "::" + f.getName() +
                 "_compilerVarlist(Quarnefold::CppParsingTree_var* tParameters) {");
            // The empty key makes none of the generated checks throw, so the call reaches the
            // dispatcher's own protected area.
            line("\treturn " + m + "(\"\"" + listArguments(f, true) + ");");
            line("}");
            line();
        }
    }
};

} // namespace

void writeExternalStub(const std::string& file) {
    // Only a dot in the last component starts an extension ("./out/Stub").
    size_t slash = file.find_last_of("/\\");
    // For "./out/Stub" the last dot is at 0 and the last slash at 5, so nothing is cut and the
    // class is Stub. For "gen.d/Stub.cpp" the dot follows the slash, so the base is "gen.d/Stub".
    size_t dot = file.rfind('.');
    std::string base =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? file.substr(0, dot) : file;
    std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
    CppParsingTree_value node(name);
    // The stub is C++ whatever comment delimiters or generation-tags handler the scripts set.
    CppGenerationSettings settings;
    ExecuteServerPageCppHeader header;
    ExecuteServerPageCppBody body;
    // Both files share the base path and the node. The body includes its header by class name
    // alone, which works because that name is the last component of the base.
    KXRuntime::generate(&header, node.getInternalNode(), base + ".h");
    KXRuntime::generate(&body, node.getInternalNode(), base + ".cpp");
}

} // namespace Quarnefold

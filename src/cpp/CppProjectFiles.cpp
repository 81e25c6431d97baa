// The project files of a translation: the C++ layer of each loaded module,
// the makefile and the Visual C++ project.
#include "cpp/CppCompileContext.h"

#include <vector>

#include "KXRuntime.h"
#include "UtlException.h"
#include "commands/GrfFunction.h"
#include "modules/DynFunction.h"
#include "modules/DynPackage.h"

namespace Quarnefold {

namespace {

/// A makefile word: bytes that make or the shell would read apart are quoted.
std::string makeQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else if (c == '$')
            quoted += "$$";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

namespace {
// The declarations of the layer member that calls `function`, and the
// arguments handed to the module: a writable copy of each value, the node of
// each node parameter.
std::string layerParameters(const std::string& module, const DynFunction& function,
                            std::vector<std::string>* arguments) {
    std::string text;
    for (size_t i = 0; i < function.getParameters().size(); ++i) {
        const std::string& name = function.getParameters()[i].name;
        int mode = function.getParameterType(static_cast<unsigned>(i)) & 0xff;
        if (mode != PARAMETER_VALUE && mode != PARAMETER_NODE)
            throw UtlException("fatal error while generating the C++ layer of the dynamic module '" + module +
                               "': unrecognized parameter type of variable '" + name + "'");
        bool isNode = mode == PARAMETER_NODE;
        text += (i ? ", " : "") +
                std::string(isNode ? "const Quarnefold::CppParsingTree_var& "
                                   : "const Quarnefold::CppParsingTree_value& ") +
                name;
        if (arguments) arguments->push_back(isNode ? name + ".getInternalNode()" : "call.text(" + name + ")");
    }
    return text;
}
} // namespace

std::string CppCompileContext::composeModuleHeader(const std::string& module) {
    std::string text = "#ifndef _" + module + "_h_\n#define _" + module + "_h_\n\n";
    text += "#include <string>\n#include \"DynPackage.h\"\n\nnamespace Quarnefold {\n";
    text += "\tclass CppParsingTree_value;\n\tclass CppParsingTree_var;\n\n";
    text += "\tclass " + module + " : public Quarnefold::DynPackage {\n\t\tpublic:\n\t\t\t" + module +
            "();\n\t\t\t~" + module + "();\n\t\t\tstatic " + module + "& instance();\n";
    if (DynPackage* package = DynPackage::getPackage(module))
        for (const DynFunction* f : package->getFunctions())
            text += "\t\t\tstd::string _compilerFunction_" + f->getName() + "(" +
                    layerParameters(module, *f, nullptr) + ");\n";
    text += "\t\tprivate:\n\t\t\tstatic " + module + "* pInstance_;\n\t};\n}\n#endif\n";
    return text;
}

std::string CppCompileContext::composeModuleBody(const std::string& module) {
    const std::string name = escapeCpp(module);
    std::string text = "#ifdef WIN32\n#pragma warning(disable: 4786)\n#endif\n\n";
    text += "#include \"UtlException.h\"\n#include \"CppParsingTree.h\"\n#include \"" + module +
            ".h\"\n\nnamespace Quarnefold {\n";
    text += "\t" + module + "* " + module + "::pInstance_ = NULL;\n\n";
    text += "\t" + module + "::" + module + "() : Quarnefold::DynPackage(\"" + name +
            "\") {\n\t\tpInstance_ = this;\n\t}\n\n";
    // The object dies with main; calls after that fail instead of reaching a dead object.
    text += "\t" + module + "::~" + module + "() {\n\t\tif (pInstance_ == this) pInstance_ = NULL;\n\t}\n\n";
    text += "\t" + module + "& " + module +
            "::instance() {\n\t\tif (pInstance_ == NULL) throw UtlException(\"The dynamic package '" + name +
            "' should have been initialized before use!\");\n\t\treturn *pInstance_;\n\t}\n\n";
    if (DynPackage* package = DynPackage::getPackage(module))
        for (const DynFunction* f : package->getFunctions()) {
            std::vector<std::string> arguments;
            std::string parameters = layerParameters(module, *f, &arguments);
            const std::string type = arguments.size() > 4
                                         ? "CALLN_FUNCTION"
                                         : "CALL" + std::to_string(arguments.size()) + "_FUNCTION";
            const std::string function = escapeCpp(f->getName());
            text += "\tstd::string " + module + "::_compilerFunction_" + f->getName() + "(" + parameters +
                    ") {\n";
            text += "\t\tstatic " + type + " pfFunctionCall = (" + type + ") findFunction(_hHandle, \"" +
                    function + "\");\n";
            text += "\t\tif (pfFunctionCall == NULL) throw UtlException(\"the module '" + name +
                    "' doesn't export the function '" + name + "::" + function + "'\");\n";
            // Sets the module's context and owns the argument copies for this call.
            text += "\t\tCall call(*this);\n";
            text += "\t\tconst char* tcResult = NULL;\n";
            if (arguments.size() <= 4) {
                text += "\t\ttry {\n\t\t\ttcResult = pfFunctionCall(_pInterpreter";
                for (const std::string& argument : arguments)
                    text += ", " + argument;
                text += ");\n";
            } else {
                text += "\t\tQuarnefold::Parameter tParams[" + std::to_string(arguments.size()) + "];\n";
                for (size_t i = 0; i < arguments.size(); ++i)
                    text += "\t\ttParams[" + std::to_string(i) + "] = " + arguments[i] + ";\n";
                text += "\t\ttry {\n\t\t\ttcResult = pfFunctionCall(_pInterpreter, tParams);\n";
            }
            // What the module throws reaches the script as it does interpreted.
            text += "\t\t} catch (...) {\n\t\t\tCall::rethrowFailure(\"" + name + "\", \"" + function +
                    "\");\n\t\t}\n";
            text += "\t\tif (tcResult == NULL) return \"\";\n\t\treturn tcResult;\n\t}\n\n";
        }
    text += "}\n";
    return text;
}

std::string CppCompileContext::getProjectName() const {
    std::string name = units_.empty() ? std::string("main") : getBaseName(units_.front().baseName);
    size_t underscore = name.rfind('_');
    if (underscore != std::string::npos && underscore != 0) name = name.substr(0, underscore);
    return name;
}

std::string CppCompileContext::findLibraryDirectory() const {
    for (const char* folder : {"bin/", "../bin/", "lib/", "../lib/"})
        if (KXRuntime::existFile(homeDirectory_ + folder + "libQuarnefold.a")) return homeDirectory_ + folder;
    return homeDirectory_;
}

std::string CppCompileContext::composeMakefile() const {
    std::string library = findLibraryDirectory();
    std::string text = "INCDIRS\t= -I.\nCXXFLAGS\t= -O2 -g $(INCDIRS)\nLFLAGS\t= -g -lm -ldl ";
    // An empty folder would make "-L" swallow the library's own switch.
    if (!library.empty()) text += "-L" + makeQuoted(library) + " ";
    text += "-lquarnefold\nCC\t= g++\n\n";
    // The object list, continued on a new line before column 71.
    std::string objects = "OBJECTS = ";
    size_t column = objects.size() + 1;
    std::vector<std::string> files;
    for (const Unit& unit : units_)
        files.push_back(unit.baseName);
    for (const std::string& module : DynPackage::getPackageNames())
        files.push_back(module);
    for (const std::string& file : files) {
        std::string name = file + ".o";
        if (name.size() + column < 71) {
            objects += " " + name;
            column += name.size() + 1;
        } else {
            objects += "\\\n\t\t  " + name;
            column = 5 + name.size();
        }
    }
    text += objects + "\n\n";
    // The program is a target of its own, so that an unchanged build links
    // nothing; unit names hold no byte that a target would need quoted. A
    // program named like a rule is linked by "build" itself, every time.
    std::string target = getProjectName();
    std::string program = makeQuoted(target);
    bool ruleName = target == "all" || target == "build" || target == "clean";
    text += "\n.PHONY: all build clean\nall: build\nbuild: " +
            (ruleName ? std::string("$(OBJECTS)\n") : target + "\n" + target + ": $(OBJECTS)\n") +
            "\t$(CC) -o " + program + " $(OBJECTS) $(LFLAGS)\n";
    text += "clean:\n\t-rm -f *.o " + program + " core\n";
    // Objects are rebuilt when a new translation changed a header.
    text += "\n$(OBJECTS): $(wildcard *.h)\n";
    return text;
}

std::string CppCompileContext::composeVisualCppProject(const std::string& former) const {
    const std::string p = getProjectName();
    const char* eol = "\r\n";
    std::string text;
    auto add = [&](const std::string& line) { text += line + eol; };
    if (!former.empty()) {
        size_t begin = former.find("# Begin Source File");
        if (begin == std::string::npos)
            throw UtlException("bad format encountered into Visual C++ project \"" + p +
                               ".dsp\": unable to find tag '# Begin Source File'");
        text = former.substr(0, begin);
    } else {
        std::string libdir = homeDirectory_ + "Release/";
        for (const char* folder : {"bin/", "../bin/", "lib/", "../lib/"})
            if (KXRuntime::existFile(homeDirectory_ + folder + "Quarnefold.lib")) {
                libdir = homeDirectory_ + folder;
                break;
            }
        const std::string system = "kernel32.lib user32.lib gdi32.lib winspool.lib comdlg32.lib advapi32.lib "
                                   "shell32.lib ole32.lib oleaut32.lib uuid.lib odbc32.lib odbccp32.lib";
        const std::string systems = system + " " + system;
        add("# Microsoft Developer Studio Project File - Name=\"" + p + "\" - Package Owner=<4>");
        add("# Microsoft Developer Studio Generated Build File, Format Version 6.00");
        add("# ** DO NOT EDIT **");
        add("");
        add("# TARGTYPE \"Win32 (x86) Console Application\" 0x0103");
        add("");
        add("CFG=" + p + " - Win32 Debug");
        add("!MESSAGE This is not a valid makefile. To build this project using NMAKE,");
        add("!MESSAGE use the Export Makefile command and run");
        add("!MESSAGE ");
        add("!MESSAGE NMAKE /f \"" + p + ".mak\".");
        add("!MESSAGE ");
        add("!MESSAGE You can specify a configuration when running NMAKE");
        add("!MESSAGE by defining the macro CFG on the command line. For example:");
        add("!MESSAGE ");
        add("!MESSAGE NMAKE /f \"" + p + ".mak\" CFG=\"" + p + " - Win32 Debug\"");
        add("!MESSAGE ");
        add("!MESSAGE Possible choices for configuration are:");
        add("!MESSAGE ");
        add("!MESSAGE \"" + p + " - Win32 Release\" (based on \"Win32 (x86) Console Application\")");
        add("!MESSAGE \"" + p + " - Win32 Debug\" (based on \"Win32 (x86) Console Application\")");
        add("!MESSAGE ");
        add("");
        add("# Begin Project");
        add("# PROP AllowPerConfigDependencies 0");
        add("# PROP Scc_ProjName \"\"");
        add("# PROP Scc_LocalPath \"\"");
        add("CPP=cl.exe");
        add("RSC=rc.exe");
        add("");
        for (int debug = 0; debug < 2; ++debug) {
            const std::string dir = debug ? "Debug" : "Release";
            const std::string flag = debug ? "1" : "0";
            const std::string macro = debug ? "_DEBUG" : "NDEBUG";
            add(std::string(debug ? "!ELSEIF" : "!IF") + "  \"$(CFG)\" == \"" + p + " - Win32 " + dir + "\"");
            add("");
            add("# PROP BASE Use_MFC 0");
            add("# PROP BASE Use_Debug_Libraries " + flag);
            add("# PROP BASE Output_Dir \"" + dir + "\"");
            add("# PROP BASE Intermediate_Dir \"" + dir + "\"");
            add("# PROP BASE Target_Dir \"\"");
            add("# PROP Use_MFC 0");
            add("# PROP Use_Debug_Libraries " + flag);
            add("# PROP Output_Dir \"" + dir + "\"");
            add("# PROP Intermediate_Dir \"" + dir + "\"");
            add("# PROP Ignore_Export_Lib 0");
            add("# PROP Target_Dir \"\"");
            if (debug) {
                add("# ADD BASE CPP /nologo /W3 /Gm /GX /ZI /Od /D \"WIN32\" /D \"_DEBUG\" /D \"_CONSOLE\" "
                    "/D "
                    "\"_MBCS\" /YX /FD /GZ /c");
                add("# ADD CPP /nologo /MDd /W3 /Gm /GR /GX /ZI /Od /D \"_DEBUG\" /D \"WIN32\" /D "
                    "\"_CONSOLE\" "
                    "/D \"_MBCS\" /FD /GZ /c");
            } else {
                add("# ADD BASE CPP /nologo /W3 /GX /O2 /D \"WIN32\" /D \"NDEBUG\" /D \"_CONSOLE\" /D "
                    "\"_MBCS\" "
                    "/YX /FD /c");
                add("# ADD CPP /nologo /MD /W3 /GR /GX /O2 /D \"NDEBUG\" /D \"WIN32\" /D \"_CONSOLE\" /D "
                    "\"_MBCS\" /FD /c");
            }
            add("# SUBTRACT CPP /YX");
            add("# ADD BASE RSC /l 0x40c /d \"" + macro + "\"");
            add("# ADD RSC /l 0x40c /d \"" + macro + "\"");
            add("BSC32=bscmake.exe");
            add("# ADD BASE BSC32 /nologo");
            add("# ADD BSC32 /nologo");
            add("LINK32=link.exe");
            if (debug) {
                add("# ADD BASE LINK32 " + systems +
                    " /nologo /subsystem:console /debug /machine:I386 /pdbtype:sept");
                add("# ADD LINK32 " + homeDirectory_ + "Debug/QuarnefoldD.lib ws2_32.lib rpcrt4.lib " +
                    systems + " /nologo /subsystem:console /debug /machine:I386 /pdbtype:sept");
            } else {
                add("# ADD BASE LINK32 " + systems + " /nologo /subsystem:console /machine:I386");
                add("# ADD LINK32 " + libdir + "Quarnefold.lib ws2_32.lib rpcrt4.lib " + systems +
                    " /nologo /subsystem:console /machine:I386");
            }
            add("");
        }
        add("!ENDIF ");
        add("");
        add("# Begin Target");
        add("");
        add("# Name \"" + p + " - Win32 Release\"");
        add("# Name \"" + p + " - Win32 Debug\"");
        add("# Begin Group \"Source Files\"");
        add("");
        add("# PROP Default_Filter \"cpp;c;cxx;rc;def;r;odl;idl;hpj;bat\"");
    }
    auto source = [&](const std::string& file) {
        add("# Begin Source File");
        add("");
        add("SOURCE=" + file);
        add("# End Source File");
    };
    // The units' files, then the module layers'.
    auto generated = [&](const char* extension) {
        for (const Unit& unit : units_)
            source("\".\\" + unit.baseName + extension + "\"");
        for (const std::string& module : DynPackage::getPackageNames())
            source("\".\\" + module + extension + "\"");
    };
    generated(".cpp");
    add("# End Group");
    add("# Begin Group \"Header Files\"");
    add("");
    add("# PROP Default_Filter \"h;hpp;hxx;hm;inl\"");
    generated(".h");
    source(".\\CppParsingTree.h");
    source(".\\UtlException.h");
    add("# End Group");
    add("# Begin Group \"Resource Files\"");
    add("");
    add("# PROP Default_Filter \"ico;cur;bmp;dlg;rc2;rct;bin;rgs;gif;jpg;jpeg;jpe\"");
    add("# End Group");
    add("# End Target");
    add("# End Project");
    return text;
}

} // namespace Quarnefold

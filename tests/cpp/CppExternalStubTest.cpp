#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CppParsingTree.h"
#include "KXRuntime.h"
#include "commands/Language.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "cpp/CppExternalStub.h"
#include "parser/DtaScript.h"

namespace Quarnefold {
namespace {

namespace fs = std::filesystem;

std::string content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stub is C++ that builds, whatever comment delimiters the scripts left
// in the project, and the bodies written into it survive a regeneration.
TEST(CppExternalStub, KeepsTheHandWrittenBodiesAndCompiles) {
    language();
    fs::path root = fs::temp_directory_path() / ("qf-stub-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    project.setCommentBegin("#");
    project.setCommentEnd("\n");
    {
        UtlTextStream text{std::string_view("external function join(a, b : node);\n"
                                            "external function tag<\"q\\\"x\">(t);\n")};
        DtaScript script(nullptr, nullptr);
        script.parseStream(text);
        writeExternalStub((root / "out.dir" / "Stub.cpp").string());
        std::string header = content(root / "out.dir" / "Stub.h");
        std::string body = content(root / "out.dir" / "Stub.cpp");
        EXPECT_EQ(project.getCommentBegin(), "#");
        EXPECT_EQ(header.find("throw("), std::string::npos);
        EXPECT_NE(header.find("static std::string join(Quarnefold::CppParsingTree_value a, const "
                              "Quarnefold::CppParsingTree_var& b);"),
                  std::string::npos);
        EXPECT_NE(
            body.find("registerExternalFunction(\"join(a : value, b : node)\", Stub::join_compilerVarlist);"),
            std::string::npos);
        // The key's quote is escaped in the literal and made an identifier in the name.
        EXPECT_NE(
            body.find("registerExternalFunction(\"tag<\\\"q\\\"x\\\">(t : value)\", "
                      "Stub::_compilerTemplateFunction_tag_compilerInstantiation_q_x_compilerVarlist);"),
            std::string::npos);
        EXPECT_NE(body.find("return join(tParameters[0], tParameters[1]);"), std::string::npos);
        EXPECT_NE(body.find("//##protect##\"join\""), std::string::npos);

        // A body written by hand replaces the default return.
        size_t area = body.find("//##protect##\"join\"");
        size_t end = body.find('\n', area) + 1;
        body.insert(end, "\treturn a.getStringValue() + b.getStringValue();\n");
        std::ofstream(root / "out.dir" / "Stub.cpp", std::ios::binary) << body;
        writeExternalStub((root / "out.dir" / "Stub.cpp").string());
        std::string again = content(root / "out.dir" / "Stub.cpp");
        EXPECT_NE(again.find("\treturn a.getStringValue() + b.getStringValue();\n"), std::string::npos);
        size_t join = again.find("std::string Stub::join(");
        EXPECT_EQ(again.substr(join, again.find("join_compilerVarlist", join) - join).find("return \"\";"),
                  std::string::npos);
    }
    project.setCommentBegin("//");
    // The public headers are all that the stub needs.
    std::string compile = "g++ -fsyntax-only -I" QF_INCLUDE_DIR " -I" + (root / "out.dir").string() + " " +
                          (root / "out.dir" / "Stub.cpp").string() + " 2>&1";
    EXPECT_EQ(std::system(compile.c_str()), 0) << compile;
    fs::remove_all(root);
}

std::string joinTexts(CppParsingTree_var* arguments) {
    arguments[1].insertNode("seen").setValue(std::string("yes"));
    return arguments[0].getStringValue() + "+" + arguments[1].getStringValue();
}

// The body registered under the signature runs for the script's call, with
// the value and the node of each parameter.
TEST(CppExternalStub, RegisteredBodiesRunForTheScriptsCalls) {
    language();
    KXRuntime::registerExternalFunction("joinTexts(a : value, b : node)", joinTexts);
    DtaScriptVariable& root = DtaGlobalProject::getInstance().getRoot();
    EXPECT_EQ(KXRuntime::executeStringQuiet(&root, "external function joinTexts(a, b : node);\n"
                                                   "local n = \"N\";\n"
                                                   "traceLine(joinTexts(\"A\", n) + \" \" + n.seen);\n"),
              "A+N yes" + KXRuntime::endl());
}

// The class of a parameter is part of the signature under which the body
// is registered and looked up.
TEST(CppExternalStub, AClassTypedParameterIsFoundUnderItsFullSignature) {
    language();
    KXRuntime::registerExternalFunction("joinShapes(a : value, b : node<Shape>)", joinTexts);
    DtaScriptVariable& root = DtaGlobalProject::getInstance().getRoot();
    EXPECT_EQ(KXRuntime::executeStringQuiet(&root, "class Shape {}\n"
                                                   "external function joinShapes(a, b : node<Shape>);\n"
                                                   "local n = \"N\";\n"
                                                   "traceLine(joinShapes(\"A\", n));\n"),
              "A+N" + KXRuntime::endl());
}

} // namespace
} // namespace Quarnefold

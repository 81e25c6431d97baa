// Natives of Runtime: each predefined procedure and function is one line over
// the shared conversion below; the five of its own follow.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "KXRuntime.h"
#include "core/context/KXExecutionContext.h"
#include "core/node/DtaNodeContext.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "jni/ExportedNodes.h"
#include "jni/JavaCallbacks.h"
#include "jni/JniBoundary.h"
#include "org_quarnefold_jni_Runtime.h"
#include "parser/DtaScript.h"

using namespace Quarnefold;
using namespace Quarnefold::jni;

namespace {

/// A Java string argument, which converts to what the runtime function takes.
class TextArgument {
public:
    TextArgument(JNIEnv* env, jstring text) : bytes_(toBytes(env, text)) {}
    operator const std::string&() const { return bytes_; }
    operator std::string_view() const { return bytes_; }

private:
    std::string bytes_;
};

TextArgument argument(JNIEnv* env, jstring text) {
    return TextArgument(env, text);
}
DtaScriptVariable* argument(JNIEnv* env, jobject tree) {
    return readNode(env, tree);
}
int argument(JNIEnv*, jint value) {
    return value;
}
double argument(JNIEnv*, jdouble value) {
    return value;
}
bool argument(JNIEnv*, jboolean value) {
    return value != JNI_FALSE;
}
std::uint32_t argument(JNIEnv*, jlong value) {
    return static_cast<std::uint32_t>(value); // the low 32 bits
}
std::uint16_t argument(JNIEnv*, jshort value) {
    return static_cast<std::uint16_t>(value);
}

template <class R, class T>
R result(JNIEnv* env, const T& value) {
    if constexpr (std::is_same_v<R, jstring>) {
        jstring text = toJavaString(env, std::string_view(value));
        checkPending(env);
        return text;
    } else if constexpr (std::is_same_v<R, jboolean>) {
        return value ? JNI_TRUE : JNI_FALSE;
    } else if constexpr (std::is_same_v<R, jlong>) {
        return static_cast<jlong>(static_cast<std::uint32_t>(value)); // zero-extended
    } else {
        return static_cast<R>(value);
    }
}

template <class R, class F>
R call(JNIEnv* env, F&& body) {
    return guarded<R>(env, [&]() -> R {
        if constexpr (std::is_void_v<R>) {
            body();
        } else {
            return result<R>(env, body());
        }
    });
}

} // namespace

#define QF_ENTRY(R, name) extern "C" JNIEXPORT R JNICALL Java_org_quarnefold_jni_Runtime_##name
#define QF_RUNTIME_0(R, name)                                                                                \
    QF_ENTRY(R, name)(JNIEnv * env, jclass) {                                                                \
        return call<R>(env, [&] { return KXRuntime::name(); });                                              \
    }
#define QF_RUNTIME_1(R, name, T1)                                                                            \
    QF_ENTRY(R, name)(JNIEnv * env, jclass, T1 a1) {                                                         \
        return call<R>(env, [&] { return KXRuntime::name(argument(env, a1)); });                             \
    }
#define QF_RUNTIME_2(R, name, T1, T2)                                                                        \
    QF_ENTRY(R, name)(JNIEnv * env, jclass, T1 a1, T2 a2) {                                                  \
        return call<R>(env, [&] { return KXRuntime::name(argument(env, a1), argument(env, a2)); });          \
    }
#define QF_RUNTIME_3(R, name, T1, T2, T3)                                                                    \
    QF_ENTRY(R, name)(JNIEnv * env, jclass, T1 a1, T2 a2, T3 a3) {                                           \
        return call<R>(                                                                                      \
            env, [&] { return KXRuntime::name(argument(env, a1), argument(env, a2), argument(env, a3)); });  \
    }
#define QF_RUNTIME_4(R, name, T1, T2, T3, T4)                                                                \
    QF_ENTRY(R, name)(JNIEnv * env, jclass, T1 a1, T2 a2, T3 a3, T4 a4) {                                    \
        return call<R>(env, [&] {                                                                            \
            return KXRuntime::name(argument(env, a1), argument(env, a2), argument(env, a3),                  \
                                   argument(env, a4));                                                       \
        });                                                                                                  \
    }

// clang-format off
QF_RUNTIME_0(jstring, endl)
QF_RUNTIME_0(jstring, getCommentBegin)
QF_RUNTIME_0(jstring, getCommentEnd)
QF_RUNTIME_0(jstring, getCurrentDirectory)
QF_RUNTIME_0(jstring, getGenerationHeader)
QF_RUNTIME_0(jstring, getIncludePath)
QF_RUNTIME_0(jstring, getInputFilename)
QF_RUNTIME_0(jstring, getMarkupKey)
QF_RUNTIME_0(jstring, getMarkupValue)
QF_RUNTIME_0(jstring, getNow)
QF_RUNTIME_0(jstring, getOutputFilename)
QF_RUNTIME_0(jstring, getTextMode)
QF_RUNTIME_0(jstring, getVersion)
QF_RUNTIME_0(jstring, getWorkingPath)
QF_RUNTIME_0(jstring, getWriteMode)
QF_RUNTIME_0(jstring, peekChar)
QF_RUNTIME_0(jstring, readByte)
QF_RUNTIME_0(jstring, readCChar)
QF_RUNTIME_0(jstring, readChar)
QF_RUNTIME_0(jstring, readIdentifier)
QF_RUNTIME_0(jstring, readWord)
QF_RUNTIME_0(jstring, UUID)
QF_RUNTIME_0(jboolean, skipBlanks)
QF_RUNTIME_0(jboolean, skipEmptyCpp)
QF_RUNTIME_0(jboolean, skipEmptyCppExceptDoxygen)
QF_RUNTIME_0(jboolean, skipEmptyHTML)
QF_RUNTIME_0(jboolean, skipEmptyLaTeX)
QF_RUNTIME_0(jboolean, skipSpaces)
QF_RUNTIME_0(jdouble, getLastDelay)
QF_RUNTIME_0(jint, countInputCols)
QF_RUNTIME_0(jint, countInputLines)
QF_RUNTIME_0(jint, countOutputCols)
QF_RUNTIME_0(jint, countOutputLines)
QF_RUNTIME_0(jint, getInputLocation)
QF_RUNTIME_0(jint, getOutputLocation)
QF_RUNTIME_0(jint, randomInteger)
QF_RUNTIME_0(jint, readCharAsInt)
QF_RUNTIME_0(void, goBack)
QF_RUNTIME_0(void, traceEngine)
QF_RUNTIME_1(jboolean, existVariable, jobject)
QF_RUNTIME_1(jboolean, isEmpty, jobject)
QF_RUNTIME_1(jint, getArraySize, jobject)
QF_RUNTIME_1(jint, getProtectedAreaKeys, jobject)
QF_RUNTIME_1(jint, remainingProtectedAreas, jobject)
QF_RUNTIME_1(void, allFloatingLocations, jobject)
QF_RUNTIME_1(void, clearVariable, jobject)
QF_RUNTIME_1(void, environTable, jobject)
QF_RUNTIME_1(void, invertArray, jobject)
QF_RUNTIME_1(void, listAllGeneratedFiles, jobject)
QF_RUNTIME_1(void, removeAllElements, jobject)
QF_RUNTIME_1(void, removeFirstElement, jobject)
QF_RUNTIME_1(void, removeLastElement, jobject)
QF_RUNTIME_1(void, removeVariable, jobject)
QF_RUNTIME_1(void, sortArray, jobject)
QF_RUNTIME_1(jboolean, readAdaString, jobject)
QF_RUNTIME_1(jboolean, readLine, jobject)
QF_RUNTIME_1(jboolean, readNumber, jobject)
QF_RUNTIME_1(jboolean, readPythonString, jobject)
QF_RUNTIME_1(jboolean, readString, jobject)
QF_RUNTIME_1(jdouble, decrement, jobject)
QF_RUNTIME_1(jdouble, increment, jobject)
QF_RUNTIME_1(jint, trim, jobject)
QF_RUNTIME_1(jint, trimLeft, jobject)
QF_RUNTIME_1(jint, trimRight, jobject)
QF_RUNTIME_1(jstring, byteToChar, jstring)
QF_RUNTIME_1(jstring, canonizePath, jstring)
QF_RUNTIME_1(jstring, charToByte, jstring)
QF_RUNTIME_1(jstring, composeAdaLikeString, jstring)
QF_RUNTIME_1(jstring, composeCLikeString, jstring)
QF_RUNTIME_1(jstring, composeHTMLLikeString, jstring)
QF_RUNTIME_1(jstring, composeSQLLikeString, jstring)
QF_RUNTIME_1(jstring, computeMD5, jstring)
QF_RUNTIME_1(jstring, createVirtualTemporaryFile, jstring)
QF_RUNTIME_1(jstring, decodeURL, jstring)
QF_RUNTIME_1(jstring, encodeURL, jstring)
QF_RUNTIME_1(jstring, fileCreation, jstring)
QF_RUNTIME_1(jstring, fileLastAccess, jstring)
QF_RUNTIME_1(jstring, fileLastModification, jstring)
QF_RUNTIME_1(jstring, fileMode, jstring)
QF_RUNTIME_1(jstring, getEnv, jstring)
QF_RUNTIME_1(jstring, getProperty, jstring)
QF_RUNTIME_1(jstring, getProtectedArea, jstring)
QF_RUNTIME_1(jstring, getShortFilename, jstring)
QF_RUNTIME_1(jstring, hostToNetworkLong, jstring)
QF_RUNTIME_1(jstring, hostToNetworkShort, jstring)
QF_RUNTIME_1(jstring, loadVirtualFile, jstring)
QF_RUNTIME_1(jstring, networkLongToHost, jstring)
QF_RUNTIME_1(jstring, networkShortToHost, jstring)
QF_RUNTIME_1(jstring, pathFromPackage, jstring)
QF_RUNTIME_1(jstring, readUptoJustOneChar, jstring)
QF_RUNTIME_1(jstring, resolveFilePath, jstring)
QF_RUNTIME_1(jstring, system, jstring)
QF_RUNTIME_1(jstring, toLowerString, jstring)
QF_RUNTIME_1(jstring, toUpperString, jstring)
QF_RUNTIME_1(jboolean, changeDirectory, jstring)
QF_RUNTIME_1(jboolean, createDirectory, jstring)
QF_RUNTIME_1(jboolean, deleteFile, jstring)
QF_RUNTIME_1(jboolean, deleteVirtualFile, jstring)
QF_RUNTIME_1(jboolean, equalLastWrittenChars, jstring)
QF_RUNTIME_1(jboolean, existDirectory, jstring)
QF_RUNTIME_1(jboolean, existEnv, jstring)
QF_RUNTIME_1(jboolean, existFile, jstring)
QF_RUNTIME_1(jboolean, existVirtualFile, jstring)
QF_RUNTIME_1(jboolean, indentText, jstring)
QF_RUNTIME_1(jboolean, isIdentifier, jstring)
QF_RUNTIME_1(jboolean, isNumeric, jstring)
QF_RUNTIME_1(jboolean, lookAhead, jstring)
QF_RUNTIME_1(jboolean, newFloatingLocation, jstring)
QF_RUNTIME_1(jboolean, readIfEqualTo, jstring)
QF_RUNTIME_1(jboolean, readIfEqualToIdentifier, jstring)
QF_RUNTIME_1(jboolean, readIfEqualToIgnoreCase, jstring)
QF_RUNTIME_1(jboolean, readNextText, jstring)
QF_RUNTIME_1(jboolean, removeDirectory, jstring)
QF_RUNTIME_1(jboolean, removeGenerationTagsHandler, jstring)
QF_RUNTIME_1(jboolean, removeProtectedArea, jstring)
QF_RUNTIME_1(jboolean, selectGenerationTagsHandler, jstring)
QF_RUNTIME_1(jint, charToInt, jstring)
QF_RUNTIME_1(jint, fileLines, jstring)
QF_RUNTIME_1(jint, fileSize, jstring)
QF_RUNTIME_1(jint, getFloatingLocation, jstring)
QF_RUNTIME_1(jint, hexaToDecimal, jstring)
QF_RUNTIME_1(jint, lengthString, jstring)
QF_RUNTIME_1(jint, octalToDecimal, jstring)
QF_RUNTIME_1(jint, removeFloatingLocation, jstring)
QF_RUNTIME_1(jlong, bytesToLong, jstring)
QF_RUNTIME_1(jshort, bytesToShort, jstring)
QF_RUNTIME_1(void, extendExecutedScript, jstring)
QF_RUNTIME_1(void, openLogFile, jstring)
QF_RUNTIME_1(void, saveProjectTypes, jstring)
QF_RUNTIME_1(void, setCommentBegin, jstring)
QF_RUNTIME_1(void, setCommentEnd, jstring)
QF_RUNTIME_1(void, setGenerationHeader, jstring)
QF_RUNTIME_1(void, setIncludePath, jstring)
QF_RUNTIME_1(void, setNow, jstring)
QF_RUNTIME_1(void, setProtectedArea, jstring)
QF_RUNTIME_1(void, setTextMode, jstring)
QF_RUNTIME_1(void, setVersion, jstring)
QF_RUNTIME_1(void, setWorkingPath, jstring)
QF_RUNTIME_1(void, setWriteMode, jstring)
QF_RUNTIME_1(void, traceLine, jstring)
QF_RUNTIME_1(void, traceText, jstring)
QF_RUNTIME_1(void, writeBytes, jstring)
QF_RUNTIME_1(void, writeText, jstring)
QF_RUNTIME_1(void, writeTextOnce, jstring)
QF_RUNTIME_1(jstring, inputKey, jboolean)
QF_RUNTIME_1(jboolean, isNegative, jdouble)
QF_RUNTIME_1(jboolean, isPositive, jdouble)
QF_RUNTIME_1(jdouble, exp, jdouble)
QF_RUNTIME_1(jdouble, log, jdouble)
QF_RUNTIME_1(jdouble, sqrt, jdouble)
QF_RUNTIME_1(jint, ceil, jdouble)
QF_RUNTIME_1(jint, floor, jdouble)
QF_RUNTIME_1(jstring, getLastReadChars, jint)
QF_RUNTIME_1(jstring, getLastWrittenChars, jint)
QF_RUNTIME_1(jstring, readBytes, jint)
QF_RUNTIME_1(jstring, readChars, jint)
QF_RUNTIME_1(jboolean, decrementIndentLevel, jint)
QF_RUNTIME_1(jboolean, flushOutputToSocket, jint)
QF_RUNTIME_1(jint, acceptSocket, jint)
QF_RUNTIME_1(void, attachInputToSocket, jint)
QF_RUNTIME_1(void, attachOutputToSocket, jint)
QF_RUNTIME_1(void, closeSocket, jint)
QF_RUNTIME_1(void, detachInputFromSocket, jint)
QF_RUNTIME_1(void, detachOutputFromSocket, jint)
QF_RUNTIME_1(void, incrementIndentLevel, jint)
QF_RUNTIME_1(void, randomSeed, jint)
QF_RUNTIME_1(void, resizeOutputStream, jint)
QF_RUNTIME_1(void, setInputLocation, jint)
QF_RUNTIME_1(void, setOutputLocation, jint)
QF_RUNTIME_1(void, sleep, jint)
QF_RUNTIME_1(jstring, longToBytes, jlong)
QF_RUNTIME_1(jstring, shortToBytes, jshort)
QF_RUNTIME_2(jboolean, createIterator, jobject, jobject)
QF_RUNTIME_2(jboolean, createReverseIterator, jobject, jobject)
QF_RUNTIME_2(jboolean, duplicateIterator, jobject, jobject)
QF_RUNTIME_2(jboolean, equalTrees, jobject, jobject)
QF_RUNTIME_2(jint, getVariableAttributes, jobject, jobject)
QF_RUNTIME_2(jstring, executeStringQuiet, jobject, jstring)
QF_RUNTIME_2(jstring, joinStrings, jobject, jstring)
QF_RUNTIME_2(jstring, truncateAfterString, jobject, jstring)
QF_RUNTIME_2(jstring, truncateBeforeString, jobject, jstring)
QF_RUNTIME_2(void, removeElement, jobject, jstring)
QF_RUNTIME_2(void, removeRecursive, jobject, jstring)
QF_RUNTIME_2(void, traceObject, jobject, jint)
QF_RUNTIME_2(jstring, sendHTTPRequest, jstring, jobject)
QF_RUNTIME_2(jboolean, findElement, jstring, jobject)
QF_RUNTIME_2(jint, findFirstSubstringIntoKeys, jstring, jobject)
QF_RUNTIME_2(void, loadProject, jstring, jobject)
QF_RUNTIME_2(void, saveProject, jstring, jobject)
QF_RUNTIME_2(jstring, completeDate, jstring, jstring)
QF_RUNTIME_2(jstring, formatDate, jstring, jstring)
QF_RUNTIME_2(jstring, relativePath, jstring, jstring)
QF_RUNTIME_2(jboolean, chmod, jstring, jstring)
QF_RUNTIME_2(jboolean, copySmartFile, jstring, jstring)
QF_RUNTIME_2(jboolean, createVirtualFile, jstring, jstring)
QF_RUNTIME_2(jboolean, endString, jstring, jstring)
QF_RUNTIME_2(jboolean, equalsIgnoreCase, jstring, jstring)
QF_RUNTIME_2(jboolean, indentFile, jstring, jstring)
QF_RUNTIME_2(jboolean, startString, jstring, jstring)
QF_RUNTIME_2(jint, compareDate, jstring, jstring)
QF_RUNTIME_2(jint, countStringOccurences, jstring, jstring)
QF_RUNTIME_2(jint, findFirstChar, jstring, jstring)
QF_RUNTIME_2(jint, findLastString, jstring, jstring)
QF_RUNTIME_2(jint, findString, jstring, jstring)
QF_RUNTIME_2(void, appendFile, jstring, jstring)
QF_RUNTIME_2(void, copyFile, jstring, jstring)
QF_RUNTIME_2(void, copyGenerableFile, jstring, jstring)
QF_RUNTIME_2(void, copySmartDirectory, jstring, jstring)
QF_RUNTIME_2(void, insertTextOnceToFloatingLocation, jstring, jstring)
QF_RUNTIME_2(void, insertTextToFloatingLocation, jstring, jstring)
QF_RUNTIME_2(void, populateProtectedArea, jstring, jstring)
QF_RUNTIME_2(void, putEnv, jstring, jstring)
QF_RUNTIME_2(void, saveBinaryToFile, jstring, jstring)
QF_RUNTIME_2(void, saveToFile, jstring, jstring)
QF_RUNTIME_2(void, setProperty, jstring, jstring)
QF_RUNTIME_2(jboolean, existFloatingLocation, jstring, jboolean)
QF_RUNTIME_2(jstring, charAt, jstring, jint)
QF_RUNTIME_2(jstring, completeLeftSpaces, jstring, jint)
QF_RUNTIME_2(jstring, completeRightSpaces, jstring, jint)
QF_RUNTIME_2(jstring, leftString, jstring, jint)
QF_RUNTIME_2(jstring, loadBinaryFile, jstring, jint)
QF_RUNTIME_2(jstring, loadFile, jstring, jint)
QF_RUNTIME_2(jstring, repeatString, jstring, jint)
QF_RUNTIME_2(jstring, replaceTabulations, jstring, jint)
QF_RUNTIME_2(jstring, rightString, jstring, jint)
QF_RUNTIME_2(jstring, rsubString, jstring, jint)
QF_RUNTIME_2(jstring, subString, jstring, jint)
QF_RUNTIME_2(jint, createINETClientSocket, jstring, jint)
QF_RUNTIME_2(void, setFloatingLocation, jstring, jint)
QF_RUNTIME_2(jstring, inputLine, jboolean, jstring)
QF_RUNTIME_2(jboolean, equal, jdouble, jdouble)
QF_RUNTIME_2(jboolean, inf, jdouble, jdouble)
QF_RUNTIME_2(jboolean, sup, jdouble, jdouble)
QF_RUNTIME_2(jdouble, add, jdouble, jdouble)
QF_RUNTIME_2(jdouble, div, jdouble, jdouble)
QF_RUNTIME_2(jdouble, mult, jdouble, jdouble)
QF_RUNTIME_2(jdouble, pow, jdouble, jdouble)
QF_RUNTIME_2(jdouble, sub, jdouble, jdouble)
QF_RUNTIME_2(jstring, receiveFromSocket, jint, jobject)
QF_RUNTIME_2(jboolean, sendBinaryToSocket, jint, jstring)
QF_RUNTIME_2(jboolean, sendTextToSocket, jint, jstring)
QF_RUNTIME_2(void, insertText, jint, jstring)
QF_RUNTIME_2(void, insertTextOnce, jint, jstring)
QF_RUNTIME_2(jstring, receiveBinaryFromSocket, jint, jint)
QF_RUNTIME_2(jstring, receiveTextFromSocket, jint, jint)
QF_RUNTIME_2(jint, createINETServerSocket, jint, jint)
QF_RUNTIME_2(jint, mod, jint, jint)
QF_RUNTIME_3(jboolean, scanDirectories, jobject, jstring, jstring)
QF_RUNTIME_3(jboolean, exploreDirectory, jobject, jstring, jboolean)
QF_RUNTIME_3(void, insertElementAt, jobject, jstring, jint)
QF_RUNTIME_3(jstring, getHTTPRequest, jstring, jobject, jobject)
QF_RUNTIME_3(jstring, postHTTPRequest, jstring, jobject, jobject)
QF_RUNTIME_3(jint, findNextSubstringIntoKeys, jstring, jobject, jint)
QF_RUNTIME_3(void, cutString, jstring, jstring, jobject)
QF_RUNTIME_3(jstring, addToDate, jstring, jstring, jstring)
QF_RUNTIME_3(jstring, replaceString, jstring, jstring, jstring)
QF_RUNTIME_3(jint, changeFileTime, jstring, jstring, jstring)
QF_RUNTIME_3(void, compileToCpp, jstring, jstring, jstring)
QF_RUNTIME_3(jint, findNextString, jstring, jstring, jint)
QF_RUNTIME_3(jstring, coreString, jstring, jint, jint)
QF_RUNTIME_3(jstring, midString, jstring, jint, jint)
QF_RUNTIME_3(void, overwritePortion, jint, jstring, jint)
QF_RUNTIME_4(jboolean, scanFiles, jobject, jstring, jstring, jboolean)
QF_RUNTIME_4(jstring, extractGenerationHeader, jstring, jobject, jobject, jobject)
// clang-format on

namespace Quarnefold::jni {

namespace {

/// The keys under which Java registered each script, to forget them when it goes.
std::multimap<EXECUTE_FUNCTION*, std::string>& registrations() {
    static std::multimap<EXECUTE_FUNCTION*, std::string> keys;
    return keys;
}

EXECUTE_FUNCTION* readScript(JNIEnv* env, jobject script) {
    return static_cast<EXECUTE_FUNCTION*>(readHandle(env, script, Wrapper::ExecuteFunction));
}

} // namespace

void unregisterScript(EXECUTE_FUNCTION* script) {
    auto [begin, end] = registrations().equal_range(script);
    for (auto i = begin; i != end; ++i)
        if (KXExecutionContext::getRegisteredScript(i->second.c_str()) == script)
            KXRuntime::registerScript(i->second.c_str(), nullptr);
    registrations().erase(begin, end);
}

} // namespace Quarnefold::jni

QF_ENTRY(jint, entryPoint)(JNIEnv* env, jclass, jobjectArray arguments, jobject compiledScript) {
    return guarded<jint>(env, [&]() -> jint {
        if (arguments == nullptr) throw UtlException("entryPoint: the argument array is null");
        jsize count = env->GetArrayLength(arguments);
        std::vector<std::string> texts;
        texts.reserve(static_cast<std::size_t>(count));
        for (jsize i = 0; i < count; ++i) {
            auto text = static_cast<jstring>(env->GetObjectArrayElement(arguments, i));
            checkPending(env);
            if (text == nullptr) throw UtlException("entryPoint: argument " + std::to_string(i) + " is null");
            texts.push_back(toBytes(env, text));
            env->DeleteLocalRef(text);
        }
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        EXECUTE_FUNCTION* script = readScript(env, compiledScript);
        int code = KXRuntime::entryPoint(count, argv.data(), script);
        checkPending(env); // a Java script's exception goes to the caller
        return code;
    });
}

QF_ENTRY(void, registerScript)(JNIEnv* env, jclass, jstring key, jobject script) {
    guarded<void>(env, [&] {
        std::string text = toBytes(env, key);
        EXECUTE_FUNCTION* callback = readScript(env, script);
        KXRuntime::registerScript(text.c_str(), callback);
        if (callback != nullptr) registrations().emplace(callback, text);
    });
}

QF_ENTRY(void, parseAsBNF)(JNIEnv* env, jclass, jobject parser, jobject tree, jstring inputFile) {
    guarded<void>(env, [&] {
        EXECUTE_FUNCTION* script = readScript(env, parser);
        if (script == nullptr) throw UtlException("parseAsBNF: no compiled parser is given");
        DtaScriptVariable* node = readNode(env, tree);
        if (node == nullptr) throw UtlException("parseAsBNF: the tree is null");
        KXRuntime::parseAsBNF(script, *node, toBytes(env, inputFile));
    });
}

QF_ENTRY(jobject, getThisTree)(JNIEnv* env, jclass) {
    return guarded<jobject>(env, [&] {
        DtaScriptVariable* node = DtaNodeContext::getThisNode();
        if (node == nullptr) node = &DtaGlobalProject::getInstance().getRoot();
        return newParseTree(env, parseTreeClass(env), node);
    });
}

// The destination is a variable expression, parsed by a throwaway script that
// stays alive until the move is done.
QF_ENTRY(void, slideNodeContent)(JNIEnv* env, jclass, jobject tree, jstring destination) {
    guarded<void>(env, [&] {
        DtaScriptVariable* node = readNode(env, tree);
        std::string text = toBytes(env, destination);
        DtaScript script(nullptr, nullptr);
        UtlTextStream stream(text);
        std::unique_ptr<ExprScriptVariable> expression =
            script.parseVariableExpression(script.getBlock(), stream);
        KXRuntime::slideNodeContent(node, *expression);
    });
}

// Kept for callers of earlier versions: it has no effect, and never had one.
QF_ENTRY(void, produceHTML)(JNIEnv* env, jclass, jstring scriptFile, jstring outputFile) {
    guarded<void>(env, [&] {
        toBytes(env, scriptFile);
        toBytes(env, outputFile);
    });
}

QF_ENTRY(void, throwBNFExecutionError)(JNIEnv* env, jclass, jstring token) {
    guarded<void>(env, [&] { KXRuntime::throwBNFExecutionError(toBytes(env, token), nullptr); });
}

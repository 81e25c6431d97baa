// What every native shares: texts, handles and wrapper objects across the
// boundary, and the guard that turns any failure into org.quarnefold.Exception.
//
// Texts go both ways as modified UTF-8 done by hand: the library's bytes are
// not valid UTF-8 in general (Latin-1 files), and the virtual machine's own
// conversions are undefined for them.
#pragma once

#include <jni.h>

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "UtlException.h"

namespace Quarnefold {
class DtaScriptVariable;
}

namespace Quarnefold::jni {

/// A Java exception is pending: the native returns at once and the virtual
/// machine raises it. An exit, so that a script's try/catch lets it pass.
class JavaExceptionPending : public UtlExitException {
public:
    JavaExceptionPending() : UtlExitException(-1) {}
};

/// Throws `JavaExceptionPending` when the virtual machine has an exception pending.
void checkPending(JNIEnv* env);

/// The wrapper classes whose handles the natives read.
enum class Wrapper {
    ParseTree,
    CompiledCommonScript,
    CompiledTemplateScript,
    CompiledBNFScript,
    CompiledTranslationScript,
    ExecuteFunction,
    ExecuteClause,
    BNFRuntimeEnvironment,
    BNFClauseScope,
    BNFRuntimeClauseMatchingAreaValidator,
    BNFRuntimeIgnore,
    BNFRuntimeResizeInput,
    BNFRuntimeTransformationMode,
    Count
};

/// A Java string's modified UTF-8 bytes; a null string raises.
std::string toBytes(JNIEnv* env, jstring text);
/// A Java string of the bytes up to the first zero byte: valid modified UTF-8
/// as it is, any other byte as its Latin-1 character. Null on failure, with
/// a Java exception pending.
jstring toJavaString(JNIEnv* env, std::string_view bytes);
/// The same for a C text; a null text gives a null string.
jstring toJavaString(JNIEnv* env, const char* bytes);

/// The native object behind a wrapper: null for a null reference; a closed
/// wrapper, or a handle of the wrong size, raises.
void* readHandle(JNIEnv* env, jobject object, Wrapper wrapper);
/// The handle of the called object, which must not be null.
void* readOwnHandle(JNIEnv* env, jobject object, Wrapper wrapper);
/// A byte array of sizeof(void*) holding the address.
jbyteArray newHandle(JNIEnv* env, const void* address);

/// org.quarnefold.Exception with the message (decoded as a result text).
void throwJavaException(JNIEnv* env, std::string_view message);
/// A global reference to a class, looked up once; throws when it is missing.
jclass cachedClass(JNIEnv* env, jclass& slot, const char* name);
jclass stringClass(JNIEnv* env);

/// Natives that build or run scripts return normally for a failure without
/// message; all others raise whatever the message.
enum class Policy { Always, UnlessEmpty };

void raiseFailure(JNIEnv* env, const char* message, Policy policy);

template <class R>
R nothing() {
    if constexpr (!std::is_void_v<R>) return R{};
}

/// Runs the body; a failure becomes the Java exception and a default result.
template <class R, class F>
R guarded(JNIEnv* env, F&& body, Policy policy = Policy::Always) {
    try {
        return body();
    } catch (const JavaExceptionPending&) {
    } catch (const std::exception& failure) {
        raiseFailure(env, failure.what(), policy);
    } catch (...) {
        raiseFailure(env, "ellipsis exception", policy);
    }
    return nothing<R>();
}

} // namespace Quarnefold::jni

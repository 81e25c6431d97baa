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

/// The native object behind a wrapper: null for a null reference. A handle of
/// the wrong size raises, and so does one of an object that Java made (all but
/// parse trees) unless the object is alive, of the wrapper's class, and the
/// wrapper is the Java object it was made for: a closed object, or a handle
/// copied into another wrapper, is refused instead of reached.
void* readHandle(JNIEnv* env, jobject object, Wrapper wrapper);
/// The handle of the called object, which must not be null.
void* readOwnHandle(JNIEnv* env, jobject object, Wrapper wrapper);
/// A byte array of sizeof(void*) holding the address.
jbyteArray newHandle(JNIEnv* env, const void* address);

/// Frees a native object of a known class.
using Deleter = void (*)(void*);
template <class T>
void deleteAs(void* object) {
    delete static_cast<T*>(object);
}

/// Records `object`, made by an `init` native for the Java object `owner`,
/// as alive, and answers its handle. On failure the caller still owns it.
jbyteArray newOwnedHandle(JNIEnv* env, jobject owner, Wrapper wrapper, void* object, Deleter deleter);
/// The called object's close: its object is freed now, or, while others keep
/// it alive (`keepAlive`), when the last of them goes; from now on its handle
/// is refused. Raises for a handle that `readHandle` refuses.
void closeHandle(JNIEnv* env, jobject self, Wrapper wrapper);
/// Java code runs as a script (an EXECUTE_FUNCTION's run()) while this
/// lives. A cut of the input made meanwhile (BNFRuntimeResizeInput) works on
/// the input of that run, which goes with it: one still open when the run
/// ends gives the input its size back then, and its later close frees only
/// the Java side's record.
class JavaRunScope {
public:
    explicit JavaRunScope(JNIEnv* env);
    ~JavaRunScope();
    JavaRunScope(const JavaRunScope&) = delete;
    JavaRunScope& operator=(const JavaRunScope&) = delete;

private:
    JNIEnv* env_;
    int depth_;
};

/// The live object `holder` keeps `held` (null: nothing) alive until it is
/// freed itself: a guard its environment, an environment its ignore clauses.
void keepAlive(void* holder, void* held);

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

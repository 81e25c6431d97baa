// Natives of EXECUTE_FUNCTION and EXECUTE_CLAUSE.
#include <memory>

#include "core/context/KXExecutionContext.h"
#include "jni/JavaCallbacks.h"
#include "jni/JniBoundary.h"
#include "org_quarnefold_jni_EXECUTE_CLAUSE.h"
#include "org_quarnefold_jni_EXECUTE_FUNCTION.h"

using namespace Quarnefold;
using namespace Quarnefold::jni;

namespace Quarnefold::jni {
/// Forgets the registrations of a script that is going away.
void unregisterScript(EXECUTE_FUNCTION* script);
} // namespace Quarnefold::jni

extern "C" {

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_EXECUTE_1FUNCTION_init(JNIEnv* env, jobject self) {
    return guarded<jbyteArray>(env, [&] {
        auto callback = std::make_unique<JNIEXECUTE_FUNCTION>(env, self);
        // The pointer is stored as an EXECUTE_FUNCTION*, because destroy and run cast the void*
        // back to exactly that type. Storing the derived pointer instead would be wrong wherever
        // the two addresses differ.
        jbyteArray handle =
            newOwnedHandle(env, self, Wrapper::ExecuteFunction,
                           static_cast<EXECUTE_FUNCTION*>(callback.get()), deleteAs<EXECUTE_FUNCTION>);
        // Ownership passes to the handle registry only once newOwnedHandle has returned. If it
        // throws, the unique_ptr still deletes the callback and its global reference goes with it.
        callback.release();
        return handle;
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_EXECUTE_1FUNCTION_destroy(JNIEnv* env, jobject self) {
    guarded<void>(env, [&] {
        auto* callback = static_cast<EXECUTE_FUNCTION*>(readOwnHandle(env, self, Wrapper::ExecuteFunction));
        // While the flag is set, run() of this very object is on the call stack and will write its
        // flag again when Java returns, so deletion has to be refused.
        if (static_cast<JNIEXECUTE_FUNCTION*>(callback)->isRunning())
            throw UtlException("this EXECUTE_FUNCTION is running: it cannot be closed now");
        // The order matters: closeHandle may delete the callback at once, and the registrations
        // must be dropped while the pointer is still valid.
        unregisterScript(callback);
        closeHandle(env, self, Wrapper::ExecuteFunction);
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_EXECUTE_1FUNCTION_run(JNIEnv* env, jobject self) {
    guarded<void>(
        env,
        [&] {
            auto* callback =
                static_cast<EXECUTE_FUNCTION*>(readOwnHandle(env, self, Wrapper::ExecuteFunction));
            // If the Java class does not override run(), this call reaches Java's native run() and
            // so comes back here. The second entry finds the flag set and throws instead of
            // recursing without end.
            callback->run();
        },
        Policy::UnlessEmpty);
}

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_EXECUTE_1CLAUSE_init(JNIEnv* env, jobject self) {
    return guarded<jbyteArray>(env, [&] {
        auto clause = std::make_unique<JNIEXECUTE_CLAUSE>(env, self);
        jbyteArray handle =
            newOwnedHandle(env, self, Wrapper::ExecuteClause, clause.get(), deleteAs<JNIEXECUTE_CLAUSE>);
        clause.release();
        return handle;
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_EXECUTE_1CLAUSE_destroy(JNIEnv* env, jobject self) {
    guarded<void>(env, [&] { closeHandle(env, self, Wrapper::ExecuteClause); });
}

JNIEXPORT jboolean JNICALL Java_org_quarnefold_jni_EXECUTE_1CLAUSE_run(JNIEnv* env, jobject self,
                                                                       jobject environment) {
    return guarded<jboolean>(
        env,
        [&]() -> jboolean {
            auto* clause = static_cast<JNIEXECUTE_CLAUSE*>(readOwnHandle(env, self, Wrapper::ExecuteClause));
            // The address is not used. The call is made for its checks: a closed or foreign
            // environment is reported before the refusal, while a null one passes.
            readHandle(env, environment, Wrapper::BNFRuntimeEnvironment);
            // refuse() is declared noreturn, which is why this lambda with a jboolean result needs
            // no return statement.
            clause->refuse();
        },
        Policy::UnlessEmpty);
}

} // extern "C"

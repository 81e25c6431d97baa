/*
 * Lets the engine call back into Java objects that extend the two callback classes. Each callback
 * holds a global reference to its Java object and finds the JNI environment of the current thread
 * whenever it needs one, since an environment is valid on its own thread only. A function callback
 * runs the Java override inside a JavaRunScope and then turns a pending Java exception into a C++
 * one; a clause callback refuses to run.
 */
#include "jni/JavaCallbacks.h"

#include "UtlException.h"
#include "jni/JniBoundary.h"

namespace Quarnefold::jni {

JNIEnv* currentEnvironment(JavaVM* vm) {
    void* env = nullptr;
    if (vm == nullptr || vm->GetEnv(&env, JNI_VERSION_1_8) != JNI_OK || env == nullptr)
        throw UtlException(
            "a Java callback was called on a thread that the Java virtual machine does not know");
    return static_cast<JNIEnv*>(env);
}

} // namespace Quarnefold::jni

using namespace Quarnefold;
using namespace Quarnefold::jni;

namespace {

jobject globalReference(JNIEnv* env, jobject object, JavaVM*& vm) {
    if (env->GetJavaVM(&vm) != JNI_OK) throw UtlException("the Java virtual machine cannot be reached");
    jobject global = env->NewGlobalRef(object);
    if (global == nullptr) throw JavaExceptionPending();
    return global;
}

void releaseReference(JavaVM* vm, jobject global) {
    void* env = nullptr;
    // Called from destructors, so it does not throw: on a thread without an environment the
    // reference is simply left in place.
    if (global != nullptr && vm != nullptr && vm->GetEnv(&env, JNI_VERSION_1_8) == JNI_OK)
        static_cast<JNIEnv*>(env)->DeleteGlobalRef(global);
}

} // namespace

// globalReference also fills vm_, which works because vm_ is declared before javaObject_. With the
// members swapped, the initializer of vm_ would run afterwards and reset it to null.
JNIEXECUTE_FUNCTION::JNIEXECUTE_FUNCTION(JNIEnv* env, jobject object)
    : javaObject_(globalReference(env, object, vm_)) {}

JNIEXECUTE_FUNCTION::~JNIEXECUTE_FUNCTION() {
    releaseReference(vm_, javaObject_);
}

void JNIEXECUTE_FUNCTION::run() {
    JNIEnv* env = currentEnvironment(vm_);
    if (running_)
        throw UtlException("EXECUTE_FUNCTION.run() must be overridden, and the override must not call it");
    jclass cls = env->GetObjectClass(javaObject_);
    // The lookup starts from the object's own class, so an override in a Java subclass is the one
    // called.
    jmethodID method = env->GetMethodID(cls, "run", "()V");
    env->DeleteLocalRef(cls);
    checkPending(env);
    {
        JavaRunScope scope(env);
        running_ = true;
        env->CallVoidMethod(javaObject_, method);
        // CallVoidMethod returns normally even when Java threw. The flag is therefore reset and
        // the scope closed before checkPending throws; checking earlier would leave the callback
        // marked as running.
        running_ = false;
    }
    checkPending(env);
}

JNIEXECUTE_CLAUSE::JNIEXECUTE_CLAUSE(JNIEnv* env, jobject object)
    : javaObject_(globalReference(env, object, vm_)) {}

JNIEXECUTE_CLAUSE::~JNIEXECUTE_CLAUSE() {
    releaseReference(vm_, javaObject_);
}

bool JNIEXECUTE_CLAUSE::run(Quarnefold::KXBNFRuntimeEnvironment&) {
    refuse();
}

void JNIEXECUTE_CLAUSE::refuse() {
    throw UtlException("JNIEXECUTE_CLAUSE::run() not handled yet");
}

// Java objects standing in for a script and for a BNF clause.
#pragma once

#include <jni.h>

#include "KXRuntime.h"

/// Runs the Java method run() of its object. It keeps the virtual machine,
/// not the creating thread's environment, and releases its global reference
/// when it dies. A Java exception thrown by run() ends the script: it is
/// rethrown as an exit that script try/catch lets pass, and stays pending
/// for the Java caller.
class JNIEXECUTE_FUNCTION : public Quarnefold::EXECUTE_FUNCTION {
public:
    JNIEXECUTE_FUNCTION(JNIEnv* env, jobject object);
    ~JNIEXECUTE_FUNCTION() override;
    void run() override;
    /// Whether run() is in progress: the native run() met again means that
    /// the Java class did not override it, or that its override called it.
    bool isRunning() const { return running_; }

private:
    JavaVM* vm_ = nullptr;
    jobject javaObject_ = nullptr;
    bool running_ = false;
};

/// A Java object handed over as a compiled clause (an ignore clause of a
/// parse driven from Java). Java clauses cannot run: run() always fails.
class JNIEXECUTE_CLAUSE final : public Quarnefold::EXECUTE_CLAUSE {
public:
    JNIEXECUTE_CLAUSE(JNIEnv* env, jobject object);
    ~JNIEXECUTE_CLAUSE();
    /// Always fails, through `refuse`.
    bool run(Quarnefold::KXBNFRuntimeEnvironment& environment) override;
    /// Throws "JNIEXECUTE_CLAUSE::run() not handled yet".
    [[noreturn]] static void refuse();

private:
    JavaVM* vm_ = nullptr;
    jobject javaObject_ = nullptr;
};

namespace Quarnefold::jni {
/// The environment of the calling thread; throws when it is not attached.
JNIEnv* currentEnvironment(JavaVM* vm);
} // namespace Quarnefold::jni

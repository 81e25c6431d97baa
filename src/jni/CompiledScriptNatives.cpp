// Natives of the four compiled-script classes. Building and running report a
// failure without message as a normal return, as the command line does.
#include <memory>

#include "host/KXCompiledBNFScript.h"
#include "host/KXCompiledCommonScript.h"
#include "host/KXCompiledTemplateScript.h"
#include "host/KXCompiledTranslationScript.h"
#include "jni/ExportedNodes.h"
#include "jni/JniBoundary.h"
#include "org_quarnefold_jni_CompiledBNFScript.h"
#include "org_quarnefold_jni_CompiledCommonScript.h"
#include "org_quarnefold_jni_CompiledTemplateScript.h"
#include "org_quarnefold_jni_CompiledTranslationScript.h"

using namespace Quarnefold;
using namespace Quarnefold::jni;

namespace {

// Passed by the build and run natives alone; init and destroy leave the policy argument out. Under
// UnlessEmpty, raiseFailure raises nothing when the message is null or empty, so a Java caller
// cannot take a normal return as proof that the script succeeded.
constexpr Policy scriptPolicy = Policy::UnlessEmpty;

// The primary template has no body, so using a holder type without a specialization below fails
// the build instead of reading the handle as some other class. A new script class needs its own
// specialization.
template <class Holder>
constexpr Wrapper wrapperOf();
template <>
constexpr Wrapper wrapperOf<KXCompiledCommonScript>() {
    return Wrapper::CompiledCommonScript;
}
template <>
constexpr Wrapper wrapperOf<KXCompiledTemplateScript>() {
    return Wrapper::CompiledTemplateScript;
}
template <>
constexpr Wrapper wrapperOf<KXCompiledBNFScript>() {
    return Wrapper::CompiledBNFScript;
}
template <>
constexpr Wrapper wrapperOf<KXCompiledTranslationScript>() {
    return Wrapper::CompiledTranslationScript;
}

// Resolves the Java object to its C++ holder anew on each call. readOwnHandle throws for a null,
// closed, copied or wrongly typed handle, so the dereference does not see a null pointer. The cast
// from void* is exact because init registers the pointer as the same Holder type.
template <class Holder>
Holder& holder(JNIEnv* env, jobject self) {
    return *static_cast<Holder*>(readOwnHandle(env, self, wrapperOf<Holder>()));
}

template <class Holder>
jbyteArray init(JNIEnv* env, jobject self) {
    return guarded<jbyteArray>(env, [&] {
        // The holder belongs to the unique_ptr until the registry has recorded it. An exception in
        // newOwnedHandle therefore deletes it, and release() comes last so that it is not deleted
        // twice.
        auto made = std::make_unique<Holder>();
        jbyteArray handle = newOwnedHandle(env, self, wrapperOf<Holder>(), made.get(), deleteAs<Holder>);
        made.release();
        return handle;
    });
}

// Closing marks the entry and deletes the holder through the deleter given in init, unless another
// live object still keeps it. A second destroy on the same object raises, since closeHandle reads
// the handle with the usual checks first.
template <class Holder>
void destroy(JNIEnv* env, jobject self) {
    guarded<void>(env, [&] { closeHandle(env, self, wrapperOf<Holder>()); });
}

// The handle is resolved before the argument is converted, so a closed wrapper is reported ahead
// of a null file name. toBytes throws on a null String, and the build is then not started.
template <class Holder>
void buildFromFile(JNIEnv* env, jobject self, jstring file) {
    guarded<void>(
        env, [&] { holder<Holder>(env, self).buildFromFile(toBytes(env, file)); }, scriptPolicy);
}

// Differs from buildFromFile only in that the bytes are the script text itself. They are in the
// modified UTF-8 of JNI, where a zero character inside the Java string becomes the bytes C0 80 and
// so does not end the text early.
template <class Holder>
void buildFromString(JNIEnv* env, jobject self, jstring text) {
    guarded<void>(
        env, [&] { holder<Holder>(env, self).buildFromString(toBytes(env, text)); }, scriptPolicy);
}

} // namespace

// Defines the four natives that the script classes share. Java finds them by symbol name, so Class
// must match the Java class exactly: CompiledBNFScript gives
// Java_org_quarnefold_jni_CompiledBNFScript_init. A class name with an underscore would not work
// here, because JNI writes it as _1, as the natives of EXECUTE_FUNCTION do.
#define QF_HOLDER_NATIVES(Class, Holder)                                                                     \
    JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_##Class##_init(JNIEnv* env, jobject self) {         \
        return init<Holder>(env, self);                                                                      \
    }                                                                                                        \
    JNIEXPORT void JNICALL Java_org_quarnefold_jni_##Class##_destroy(JNIEnv* env, jobject self) {            \
        destroy<Holder>(env, self);                                                                          \
    }                                                                                                        \
    JNIEXPORT void JNICALL Java_org_quarnefold_jni_##Class##_buildFromFile(JNIEnv* env, jobject self,        \
                                                                           jstring file) {                   \
        buildFromFile<Holder>(env, self, file);                                                              \
    }                                                                                                        \
    JNIEXPORT void JNICALL Java_org_quarnefold_jni_##Class##_buildFromString(JNIEnv* env, jobject self,      \
                                                                             jstring text) {                 \
        buildFromString<Holder>(env, self, text);                                                            \
    }

extern "C" {

// These expansions must stay inside extern "C": with C++ name mangling the virtual machine would
// not find the functions. The first argument is the Java class, the second the C++ holder, and
// wrapperOf must know that holder.
QF_HOLDER_NATIVES(CompiledCommonScript, KXCompiledCommonScript)
QF_HOLDER_NATIVES(CompiledTemplateScript, KXCompiledTemplateScript)
QF_HOLDER_NATIVES(CompiledBNFScript, KXCompiledBNFScript)
QF_HOLDER_NATIVES(CompiledTranslationScript, KXCompiledTranslationScript)

// --- runs -----------------------------------------------------------------------------

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledCommonScript_execute(JNIEnv* env, jobject self,
                                                                            jobject tree) {
    // A null tree is allowed and reaches the script as a null node, whereas a closed or stale
    // ParseTree raises before anything runs.
    guarded<void>(
        env, [&] { holder<KXCompiledCommonScript>(env, self).execute(readNode(env, tree)); }, scriptPolicy);
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTemplateScript_generate(JNIEnv* env, jobject self,
                                                                               jobject tree,
                                                                               jstring outputFile) {
    guarded<void>(
        env,
        [&] {
            // Both arguments are converted before generate is entered, so a stale tree or a null
            // output file name stops the call before any output is begun.
            holder<KXCompiledTemplateScript>(env, self).generate(readNode(env, tree),
                                                                 toBytes(env, outputFile));
        },
        scriptPolicy);
}

JNIEXPORT jstring JNICALL Java_org_quarnefold_jni_CompiledTemplateScript_generateString(JNIEnv* env,
                                                                                        jobject self,
                                                                                        jobject tree,
                                                                                        jstring former) {
    return guarded<jstring>(
        env,
        [&] {
            // This string is input and result at once: it starts with the former text, is handed
            // to generateString as a variable, and is read back afterwards. A null former raises,
            // so a caller with no earlier text has to pass an empty string.
            std::string text = toBytes(env, former);
            holder<KXCompiledTemplateScript>(env, self).generateString(readNode(env, tree), text);
            // The result is cut at its first zero byte, and bytes that are not valid modified
            // UTF-8 become one character each, so binary output does not survive the way back to
            // Java.
            return toJavaString(env, text);
        },
        scriptPolicy);
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTemplateScript_expand(JNIEnv* env, jobject self,
                                                                             jobject tree, jstring file) {
    guarded<void>(
        env,
        [&] { holder<KXCompiledTemplateScript>(env, self).expand(readNode(env, tree), toBytes(env, file)); },
        scriptPolicy);
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledBNFScript_parse(JNIEnv* env, jobject self,
                                                                       jobject tree, jstring inputFile) {
    // Nothing is returned to Java: what the caller gets back is whatever the script did to the
    // tree it passed in, which it reads through its existing wrappers.
    guarded<void>(
        env,
        [&] { holder<KXCompiledBNFScript>(env, self).parse(readNode(env, tree), toBytes(env, inputFile)); },
        scriptPolicy);
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledBNFScript_parseString(JNIEnv* env, jobject self,
                                                                             jobject tree, jstring text) {
    guarded<void>(
        env,
        [&] { holder<KXCompiledBNFScript>(env, self).parseString(readNode(env, tree), toBytes(env, text)); },
        scriptPolicy);
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTranslationScript_translate(JNIEnv* env, jobject self,
                                                                                   jobject tree,
                                                                                   jstring inputFile,
                                                                                   jstring outputFile) {
    guarded<void>(
        env,
        [&] {
            // The tree and the two names are converted in an order that C++ leaves open. When
            // several of them are bad, which one is reported is not fixed, but translate is not
            // entered in any case.
            holder<KXCompiledTranslationScript>(env, self).translate(
                readNode(env, tree), toBytes(env, inputFile), toBytes(env, outputFile));
        },
        scriptPolicy);
}

JNIEXPORT jstring JNICALL Java_org_quarnefold_jni_CompiledTranslationScript_translateString(JNIEnv* env,
                                                                                            jobject self,
                                                                                            jobject tree,
                                                                                            jstring input) {
    return guarded<jstring>(
        env,
        [&] {
            // Unlike generateString, the result starts empty, so no earlier text can be passed in.
            // It is converted only after translateString has returned normally.
            std::string output;
            holder<KXCompiledTranslationScript>(env, self).translateString(readNode(env, tree),
                                                                           toBytes(env, input), output);
            return toJavaString(env, output);
        },
        scriptPolicy);
}

} // extern "C"

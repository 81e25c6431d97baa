// Natives of the four compiled-script classes. Building and running report a
// failure without message as a normal return, as the command line does.
#include <memory>

#include "host/KXCompiledCommonScript.h"
#include "host/KXCompiledTemplateScript.h"
#include "jni/ExportedNodes.h"
#include "jni/JniBoundary.h"
#include "org_quarnefold_jni_CompiledBNFScript.h"
#include "org_quarnefold_jni_CompiledCommonScript.h"
#include "org_quarnefold_jni_CompiledTemplateScript.h"
#include "org_quarnefold_jni_CompiledTranslationScript.h"

using namespace Quarnefold;
using namespace Quarnefold::jni;

namespace {

KXCompiledCommonScript& commonScript(JNIEnv* env, jobject self) {
    return *static_cast<KXCompiledCommonScript*>(readOwnHandle(env, self, Wrapper::CompiledCommonScript));
}

KXCompiledTemplateScript& templateScript(JNIEnv* env, jobject self) {
    return *static_cast<KXCompiledTemplateScript*>(readOwnHandle(env, self, Wrapper::CompiledTemplateScript));
}

constexpr Policy scriptPolicy = Policy::UnlessEmpty;

} // namespace

extern "C" {

// --- common scripts -------------------------------------------------------------------

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_CompiledCommonScript_init(JNIEnv* env, jclass) {
    return guarded<jbyteArray>(env, [&] {
        auto holder = std::make_unique<KXCompiledCommonScript>();
        jbyteArray handle = newHandle(env, holder.get());
        holder.release();
        return handle;
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledCommonScript_destroy(JNIEnv* env, jobject self) {
    guarded<void>(env, [&] {
        delete static_cast<KXCompiledCommonScript*>(readHandle(env, self, Wrapper::CompiledCommonScript));
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledCommonScript_buildFromFile(JNIEnv* env, jobject self,
                                                                                  jstring file) {
    guarded<void>(
        env, [&] { commonScript(env, self).buildFromFile(toBytes(env, file)); }, scriptPolicy);
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledCommonScript_buildFromString(JNIEnv* env, jobject self,
                                                                                    jstring text) {
    guarded<void>(
        env, [&] { commonScript(env, self).buildFromString(toBytes(env, text)); }, scriptPolicy);
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledCommonScript_execute(JNIEnv* env, jobject self,
                                                                            jobject tree) {
    guarded<void>(
        env, [&] { commonScript(env, self).execute(readNode(env, tree)); }, scriptPolicy);
}

// --- template scripts -----------------------------------------------------------------

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_CompiledTemplateScript_init(JNIEnv* env, jclass) {
    return guarded<jbyteArray>(env, [&] {
        auto holder = std::make_unique<KXCompiledTemplateScript>();
        jbyteArray handle = newHandle(env, holder.get());
        holder.release();
        return handle;
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTemplateScript_destroy(JNIEnv* env, jobject self) {
    guarded<void>(env, [&] {
        delete static_cast<KXCompiledTemplateScript*>(readHandle(env, self, Wrapper::CompiledTemplateScript));
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTemplateScript_buildFromFile(JNIEnv* env, jobject self,
                                                                                    jstring file) {
    guarded<void>(
        env, [&] { templateScript(env, self).buildFromFile(toBytes(env, file)); }, scriptPolicy);
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTemplateScript_buildFromString(JNIEnv* env,
                                                                                      jobject self,
                                                                                      jstring text) {
    guarded<void>(
        env, [&] { templateScript(env, self).buildFromString(toBytes(env, text)); }, scriptPolicy);
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTemplateScript_generate(JNIEnv* env, jobject self,
                                                                               jobject tree,
                                                                               jstring outputFile) {
    guarded<void>(
        env, [&] { templateScript(env, self).generate(readNode(env, tree), toBytes(env, outputFile)); },
        scriptPolicy);
}

JNIEXPORT jstring JNICALL Java_org_quarnefold_jni_CompiledTemplateScript_generateString(JNIEnv* env,
                                                                                        jobject self,
                                                                                        jobject tree,
                                                                                        jstring former) {
    return guarded<jstring>(
        env,
        [&] {
            std::string text = toBytes(env, former);
            templateScript(env, self).generateString(readNode(env, tree), text);
            return toJavaString(env, text);
        },
        scriptPolicy);
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTemplateScript_expand(JNIEnv* env, jobject self,
                                                                             jobject tree, jstring file) {
    guarded<void>(
        env, [&] { templateScript(env, self).expand(readNode(env, tree), toBytes(env, file)); },
        scriptPolicy);
}

// --- BNF and translation scripts: their engine is not in this build ----------------------

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_CompiledBNFScript_init(JNIEnv* env, jclass) {
    return guarded<jbyteArray>(env, [] {
        notBuilt("BNF parse scripts");
        return jbyteArray{};
    });
}
JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledBNFScript_destroy(JNIEnv* env, jobject self) {
    guarded<void>(env, [&] {
        if (readHandle(env, self, Wrapper::CompiledBNFScript)) notBuilt("BNF parse scripts");
    });
}
JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledBNFScript_buildFromFile(JNIEnv* env, jobject,
                                                                               jstring) {
    guarded<void>(env, [] { notBuilt("BNF parse scripts"); });
}
JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledBNFScript_buildFromString(JNIEnv* env, jobject,
                                                                                 jstring) {
    guarded<void>(env, [] { notBuilt("BNF parse scripts"); });
}
JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledBNFScript_parse(JNIEnv* env, jobject, jobject,
                                                                       jstring) {
    guarded<void>(env, [] { notBuilt("BNF parse scripts"); });
}
JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledBNFScript_parseString(JNIEnv* env, jobject, jobject,
                                                                             jstring) {
    guarded<void>(env, [] { notBuilt("BNF parse scripts"); });
}

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_CompiledTranslationScript_init(JNIEnv* env, jclass) {
    return guarded<jbyteArray>(env, [] {
        notBuilt("translation scripts");
        return jbyteArray{};
    });
}
JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTranslationScript_destroy(JNIEnv* env, jobject self) {
    guarded<void>(env, [&] {
        if (readHandle(env, self, Wrapper::CompiledTranslationScript)) notBuilt("translation scripts");
    });
}
JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTranslationScript_buildFromFile(JNIEnv* env, jobject,
                                                                                       jstring) {
    guarded<void>(env, [] { notBuilt("translation scripts"); });
}
JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTranslationScript_buildFromString(JNIEnv* env, jobject,
                                                                                         jstring) {
    guarded<void>(env, [] { notBuilt("translation scripts"); });
}
JNIEXPORT void JNICALL Java_org_quarnefold_jni_CompiledTranslationScript_translate(JNIEnv* env, jobject,
                                                                                   jobject, jstring,
                                                                                   jstring) {
    guarded<void>(env, [] { notBuilt("translation scripts"); });
}
JNIEXPORT jstring JNICALL Java_org_quarnefold_jni_CompiledTranslationScript_translateString(JNIEnv* env,
                                                                                            jobject, jobject,
                                                                                            jstring) {
    return guarded<jstring>(env, [] {
        notBuilt("translation scripts");
        return jstring{};
    });
}

} // extern "C"

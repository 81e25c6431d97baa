// Natives of the runtime classes of compiled parsers. The parse engine they
// drive is not in this build: making any of them raises, and closing one
// that was never made does nothing.
#include "jni/JniBoundary.h"
#include "org_quarnefold_jni_BNFClauseScope.h"
#include "org_quarnefold_jni_BNFRuntimeClauseMatchingAreaValidator.h"
#include "org_quarnefold_jni_BNFRuntimeEnvironment.h"
#include "org_quarnefold_jni_BNFRuntimeIgnore.h"
#include "org_quarnefold_jni_BNFRuntimeResizeInput.h"
#include "org_quarnefold_jni_BNFRuntimeTransformationMode.h"

using namespace Quarnefold::jni;

namespace {

constexpr const char* engine = "the BNF runtime environment";

template <class R>
R refuse(JNIEnv* env) {
    return guarded<R>(env, []() -> R { notBuilt(engine); });
}

} // namespace

#define QF_BNF(R, name, ...)                                                                                 \
    extern "C" JNIEXPORT R JNICALL Java_org_quarnefold_jni_##name(JNIEnv* env, __VA_ARGS__) {                \
        return refuse<R>(env);                                                                               \
    }

// clang-format off
QF_BNF(jbyteArray, BNFRuntimeEnvironment_init, jclass, jobject, jint, jboolean)
QF_BNF(void, BNFRuntimeEnvironment_destroy, jobject)
QF_BNF(jboolean, BNFRuntimeEnvironment_implicitCopy, jobject)
QF_BNF(void, BNFRuntimeEnvironment_pushIgnoreMode, jobject, jobject, jint, jobject)
QF_BNF(void, BNFRuntimeEnvironment_popIgnoreMode, jobject, jobject)
QF_BNF(void, BNFRuntimeEnvironment_pushImplicitCopy, jobject, jobject, jboolean)
QF_BNF(void, BNFRuntimeEnvironment_popImplicitCopy, jobject, jobject)
QF_BNF(void, BNFRuntimeEnvironment_activateMatchingAreas, jobject)
QF_BNF(void, BNFRuntimeEnvironment_storeMatchingAreas, jobject, jobject)
QF_BNF(jint, BNFRuntimeEnvironment_skipEmptyChars, jobject)
QF_BNF(void, BNFRuntimeEnvironment_writeBinaryData___3B, jobject, jbyteArray)
QF_BNF(void, BNFRuntimeEnvironment_writeBinaryData__B, jobject, jbyte)
QF_BNF(void, BNFRuntimeEnvironment_addClauseSignature, jobject, jstring)
QF_BNF(jbyteArray, BNFClauseScope_init, jclass)
QF_BNF(void, BNFClauseScope_terminate, jobject)
QF_BNF(jobject, BNFClauseScope_getNode, jobject, jstring)
QF_BNF(jobject, BNFClauseScope_getOrCreateLocalNode, jobject, jstring)
QF_BNF(jbyteArray, BNFRuntimeClauseMatchingAreaValidator_init, jclass, jstring, jobject)
QF_BNF(void, BNFRuntimeClauseMatchingAreaValidator_validate, jobject)
QF_BNF(void, BNFRuntimeClauseMatchingAreaValidator_purgeChildsAfterPosition, jobject, jint)
QF_BNF(void, BNFRuntimeClauseMatchingAreaValidator_terminate, jobject)
QF_BNF(jbyteArray, BNFRuntimeIgnore_init, jclass, jobject, jint, jobject)
QF_BNF(void, BNFRuntimeIgnore_terminate, jobject)
QF_BNF(jbyteArray, BNFRuntimeResizeInput_init, jclass, jint)
QF_BNF(void, BNFRuntimeResizeInput_terminate, jobject)
QF_BNF(jbyteArray, BNFRuntimeTransformationMode_init, jclass, jobject, jboolean)
QF_BNF(void, BNFRuntimeTransformationMode_terminate, jobject)
// clang-format on

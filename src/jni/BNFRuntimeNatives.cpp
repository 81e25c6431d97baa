// Natives of the runtime classes of parsers compiled to Java. Each is a thin
// step over the environment and the scoped guards of compiled parsers; the
// scoped objects are made by `init` and freed by `terminate`, in reverse order.
#include <memory>
#include <set>
#include <string>

#include "UtlException.h"
#include "bnf/KXBNFRuntimeEnvironment.h"
#include "core/node/DtaScriptVariable.h"
#include "jni/ExportedNodes.h"
#include "jni/JavaCallbacks.h"
#include "jni/JniBoundary.h"
#include "org_quarnefold_jni_BNFClauseScope.h"
#include "org_quarnefold_jni_BNFRuntimeClauseMatchingAreaValidator.h"
#include "org_quarnefold_jni_BNFRuntimeEnvironment.h"
#include "org_quarnefold_jni_BNFRuntimeIgnore.h"
#include "org_quarnefold_jni_BNFRuntimeResizeInput.h"
#include "org_quarnefold_jni_BNFRuntimeTransformationMode.h"

using namespace Quarnefold;
using namespace Quarnefold::jni;

namespace {

// Turns a Java environment object into the native one, and raises instead of returning a null
// reference. It can throw, so callers use it inside guarded: a C++ exception must not unwind into
// the Java VM.
KXBNFRuntimeEnvironment& environmentOf(JNIEnv* env, jobject object) {
    auto* environment =
        static_cast<KXBNFRuntimeEnvironment*>(readHandle(env, object, Wrapper::BNFRuntimeEnvironment));
    if (environment == nullptr) throw UtlException("the BNF runtime environment is null or closed");
    return *environment;
}

/// A null clause stays null: no ignore clause.
EXECUTE_CLAUSE* clauseOf(JNIEnv* env, jobject clause) {
    return static_cast<JNIEXECUTE_CLAUSE*>(readHandle(env, clause, Wrapper::ExecuteClause));
}

// Does the same for the scoped objects. Scoped and wrapper must name the same class: the cast
// checks nothing at run time, and the compiler doesn't tie the two together.
template <class Scoped>
Scoped& scopedOf(JNIEnv* env, jobject object, Wrapper wrapper) {
    auto* scoped = static_cast<Scoped*>(readHandle(env, object, wrapper));
    if (scoped == nullptr) throw UtlException("the saved record is null or closed");
    return *scoped;
}

/// Makes the object of `self`; it keeps alive what `kept` answers for it
/// (the environment of a guard, an ignore clause), so that closing those
/// first frees nothing that it still uses.
template <class Make, class Kept>
jbyteArray made(JNIEnv* env, jobject self, Wrapper wrapper, Make make, Kept kept) {
    return guarded<jbyteArray>(env, [&] {
        // make returns a unique_ptr, which frees the object if taking the handle throws.
        auto object = make();
        using Object = typename decltype(object)::element_type;
        // The deleter is instantiated for the concrete type, so that the right destructor runs
        // when the handle frees the object.
        jbyteArray handle = newOwnedHandle(env, self, wrapper, object.get(), deleteAs<Object>);
        // Ownership passes to the handle only once newOwnedHandle has returned. Releasing earlier
        // would leak the object on a throw; not releasing at all would delete it twice.
        Object* live = object.release();
        // Runs after make, so it may read variables that make has set; the init functions below
        // rely on this order.
        kept(live);
        return handle;
    });
}

// For objects that refer to nothing else: the last step does nothing.
template <class Make>
jbyteArray made(JNIEnv* env, jobject self, Wrapper wrapper, Make make) {
    return made(env, self, wrapper, make, [](void*) {});
}

// Shared end of the objects made above. The wrapper must be the one that init used, since it
// selects the kind of handle to close.
void terminate(JNIEnv* env, jobject self, Wrapper wrapper) {
    guarded<void>(env, [&] { closeHandle(env, self, wrapper); });
}

/// Validators keep a pointer to their clause signature, which must outlive
/// the Java string: each distinct text is kept here once, for good.
const char* internedSignature(const std::string& signature) {
    // A std::set never moves its elements, so a pointer from c_str() stays valid while other
    // signatures are added. Inserting a text that is already there returns the existing element,
    // hence the same pointer.
    static std::set<std::string> signatures;
    return signatures.insert(signature).first->c_str();
}

} // namespace

extern "C" {

// --- BNFRuntimeEnvironment --------------------------------------------------------------

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_init(JNIEnv* env, jobject self,
                                                                                jobject ignoreClause,
                                                                                jint ignoreMode,
                                                                                jboolean implicitCopy) {
    // Declared outside the two lambdas because the first sets it and the second reads it. It stays
    // null when there is no ignore clause.
    EXECUTE_CLAUSE* clause = nullptr;
    return made(
        env, self, Wrapper::BNFRuntimeEnvironment,
        [&] {
            clause = clauseOf(env, ignoreClause);
            // Only JNI_TRUE, which is 1, counts as true.
            return std::make_unique<KXBNFRuntimeEnvironment>(clause, ignoreMode, implicitCopy == JNI_TRUE);
        },
        [&](void* environment) { keepAlive(environment, clause); });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_destroy(JNIEnv* env, jobject self) {
    terminate(env, self, Wrapper::BNFRuntimeEnvironment);
}

JNIEXPORT jboolean JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_implicitCopy(JNIEnv* env,
                                                                                      jobject self) {
    return guarded<jboolean>(env,
                             [&] { return environmentOf(env, self).implicitCopy() ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_pushIgnoreMode(JNIEnv* env, jobject self,
                                                                                    jobject saved, jint mode,
                                                                                    jobject clause) {
    // Installs another ignore mode and clause, with a record supplied by the caller for the
    // matching pop. A closed environment or record raises before the push.
    guarded<void>(env, [&] {
        KXBNFRuntimeEnvironment& environment = environmentOf(env, self);
        EXECUTE_CLAUSE* installed = clauseOf(env, clause);
        environment.pushIgnoreMode(scopedOf<KXBNFRuntimeIgnore>(env, saved, Wrapper::BNFRuntimeIgnore), mode,
                                   installed);
        // The tie goes to the environment and not to the record, as the environment is what uses
        // the clause from now on. It comes after the push, so a push that throws adds no tie.
        // popIgnoreMode doesn't undo it.
        keepAlive(&environment, installed);
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_popIgnoreMode(JNIEnv* env, jobject self,
                                                                                   jobject saved) {
    // The caller passes back the record that it gave to pushIgnoreMode; a null or closed one
    // raises before the environment changes.
    guarded<void>(env, [&] {
        environmentOf(env, self).popIgnoreMode(
            scopedOf<KXBNFRuntimeIgnore>(env, saved, Wrapper::BNFRuntimeIgnore));
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_pushImplicitCopy(JNIEnv* env,
                                                                                      jobject self,
                                                                                      jobject saved,
                                                                                      jboolean implicitCopy) {
    // Unlike pushIgnoreMode, this passes a plain flag and no native object, so there is nothing to
    // keep alive.
    guarded<void>(env, [&] {
        environmentOf(env, self).pushImplicitCopy(
            scopedOf<KXBNFRuntimeTransformationMode>(env, saved, Wrapper::BNFRuntimeTransformationMode),
            implicitCopy == JNI_TRUE);
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_popImplicitCopy(JNIEnv* env,
                                                                                     jobject self,
                                                                                     jobject saved) {
    // Takes the record of the matching pushImplicitCopy, under the same rule as popIgnoreMode.
    guarded<void>(env, [&] {
        environmentOf(env, self).popImplicitCopy(
            scopedOf<KXBNFRuntimeTransformationMode>(env, saved, Wrapper::BNFRuntimeTransformationMode));
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_activateMatchingAreas(JNIEnv* env,
                                                                                           jobject self) {
    guarded<void>(env, [&] { environmentOf(env, self).activateMatchingAreas(); });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_storeMatchingAreas(JNIEnv* env,
                                                                                        jobject self,
                                                                                        jobject tree) {
    guarded<void>(env, [&] {
        DtaScriptVariable* node = readNode(env, tree);
        // The node is passed on by reference, so null has to be stopped before the dereference.
        // This check comes before the one on the environment.
        if (node == nullptr) throw UtlException("storeMatchingAreas: the node is null");
        environmentOf(env, self).storeMatchingAreas(*node);
    });
}

JNIEXPORT jint JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_skipEmptyChars(JNIEnv* env,
                                                                                    jobject self) {
    return guarded<jint>(env, [&] { return environmentOf(env, self).skipEmptyChars(); });
}

// The end of the name is JNI's encoding of the argument type, needed because writeBinaryData is
// overloaded: two underscores, then [B with the bracket written as _3. The overload for a single
// byte ends in __B. A changed Java signature needs a changed name here, or the VM won't find the
// function.
JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_writeBinaryData___3B(JNIEnv* env,
                                                                                          jobject self,
                                                                                          jbyteArray bytes) {
    guarded<void>(env, [&] {
        // GetArrayLength must not be given a null array.
        if (bytes == nullptr) throw UtlException("writeBinaryData: the array is null");
        jsize length = env->GetArrayLength(bytes);
        // The bytes are copied into native memory, so no Java array stays pinned during the write.
        // The string is sized first because GetByteArrayRegion fills existing storage; an empty
        // array gives length 0 and copies nothing.
        std::string data(static_cast<std::size_t>(length), '\0');
        env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(data.data()));
        // The length goes along explicitly, so zero bytes are data: the array 65, 0, 66 is written
        // as three bytes.
        environmentOf(env, self).writeBinaryData(data.data(), length);
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_writeBinaryData__B(JNIEnv* env,
                                                                                        jobject self,
                                                                                        jbyte byte) {
    // jbyte is signed, and the cast keeps its eight bits: -1 is written as the byte 0xFF.
    guarded<void>(env, [&] { environmentOf(env, self).writeBinaryData(static_cast<char>(byte)); });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeEnvironment_addClauseSignature(JNIEnv* env,
                                                                                        jobject self,
                                                                                        jstring signature) {
    guarded<void>(env, [&] { environmentOf(env, self).addClauseSignature(toBytes(env, signature)); });
}

// --- BNFClauseScope -----------------------------------------------------------------------

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_BNFClauseScope_init(JNIEnv* env, jobject self) {
    // A clause scope is built without an environment, so the short form of made is enough.
    return made(env, self, Wrapper::BNFClauseScope, [] { return std::make_unique<KXBNFClauseScope>(); });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFClauseScope_terminate(JNIEnv* env, jobject self) {
    terminate(env, self, Wrapper::BNFClauseScope);
}

JNIEXPORT jobject JNICALL Java_org_quarnefold_jni_BNFClauseScope_getNode(JNIEnv* env, jobject self,
                                                                         jstring name) {
    // Looks the name up in the scope and wraps the result in a Java parse tree. A scope that is
    // null or closed raises before the name is converted.
    return guarded<jobject>(env, [&] {
        auto& scope = scopedOf<KXBNFClauseScope>(env, self, Wrapper::BNFClauseScope);
        return newParseTree(env, parseTreeClass(env), scope.getNode(toBytes(env, name)));
    });
}

JNIEXPORT jobject JNICALL Java_org_quarnefold_jni_BNFClauseScope_getOrCreateLocalNode(JNIEnv* env,
                                                                                      jobject self,
                                                                                      jstring name) {
    // Follows the same path as getNode, but asks the scope for a local node, which is created when
    // missing.
    return guarded<jobject>(env, [&] {
        auto& scope = scopedOf<KXBNFClauseScope>(env, self, Wrapper::BNFClauseScope);
        return newParseTree(env, parseTreeClass(env), scope.getOrCreateLocalNode(toBytes(env, name)));
    });
}

// --- BNFRuntimeClauseMatchingAreaValidator ------------------------------------------------

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_BNFRuntimeClauseMatchingAreaValidator_init(
    JNIEnv* env, jobject self, jstring signature, jobject environment) {
    // Set while the validator is built and read afterwards to tie the environment to it.
    KXBNFRuntimeEnvironment* kept = nullptr;
    return made(
        env, self, Wrapper::BNFRuntimeClauseMatchingAreaValidator,
        [&] {
            // toBytes returns a temporary string that is gone after this statement, while the
            // validator goes on using the pointer; hence the interned copy. The text stays
            // interned even if the environment then proves to be closed.
            const char* interned = internedSignature(toBytes(env, signature));
            kept = &environmentOf(env, environment);
            return std::make_unique<KXBNFRuntimeClauseMatchingAreaValidator>(interned, kept);
        },
        [&](void* validator) { keepAlive(validator, kept); });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeClauseMatchingAreaValidator_validate(JNIEnv* env,
                                                                                              jobject self) {
    // The validator must still be open: after terminate this raises instead of reaching a freed
    // object.
    guarded<void>(env, [&] {
        scopedOf<KXBNFRuntimeClauseMatchingAreaValidator>(env, self,
                                                          Wrapper::BNFRuntimeClauseMatchingAreaValidator)
            .validate();
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeClauseMatchingAreaValidator_purgeChildsAfterPosition(
    JNIEnv* env, jobject self, jint position) {
    // The position is passed on as it is; no range is checked at this level.
    guarded<void>(env, [&] {
        scopedOf<KXBNFRuntimeClauseMatchingAreaValidator>(env, self,
                                                          Wrapper::BNFRuntimeClauseMatchingAreaValidator)
            .purgeChildsAfterPosition(position);
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeClauseMatchingAreaValidator_terminate(JNIEnv* env,
                                                                                               jobject self) {
    terminate(env, self, Wrapper::BNFRuntimeClauseMatchingAreaValidator);
}

// --- the scoped guards ----------------------------------------------------------------------

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_BNFRuntimeIgnore_init(JNIEnv* env, jobject self,
                                                                           jobject environment, jint mode,
                                                                           jobject clause) {
    // Both are filled in by the first lambda, the environment before the clause, so a closed
    // environment raises before the clause is read.
    KXBNFRuntimeEnvironment* kept = nullptr;
    EXECUTE_CLAUSE* installed = nullptr;
    return made(
        env, self, Wrapper::BNFRuntimeIgnore,
        [&] {
            kept = &environmentOf(env, environment);
            installed = clauseOf(env, clause);
            return std::make_unique<KXBNFRuntimeIgnore>(*kept, mode, installed);
        },
        [&](void* ignore) {
            // The guard holds a reference to the environment, which must therefore outlive it.
            keepAlive(ignore, kept);
            // The clause is tied to the environment, as in pushIgnoreMode, and so may outlive the
            // guard. With a clause given, the chain runs from guard to environment to clause.
            keepAlive(kept, installed);
        });
}

// Closing the handle destroys the native guard, so its destructor runs at this call, where
// compiled C++ would run it at the end of a block.
JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeIgnore_terminate(JNIEnv* env, jobject self) {
    terminate(env, self, Wrapper::BNFRuntimeIgnore);
}

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_BNFRuntimeResizeInput_init(JNIEnv* env, jobject self,
                                                                                jint location) {
    // The guard gets a location and no environment, so no tie is made.
    return made(env, self, Wrapper::BNFRuntimeResizeInput,
                [&] { return std::make_unique<KXBNFRuntimeResizeInput>(location); });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeResizeInput_terminate(JNIEnv* env, jobject self) {
    terminate(env, self, Wrapper::BNFRuntimeResizeInput);
}

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_BNFRuntimeTransformationMode_init(
    JNIEnv* env, jobject self, jobject environment, jboolean implicitCopy) {
    // As for the validator: the guard is built on a reference to the environment, so the
    // environment is remembered here and tied to the guard once that exists.
    KXBNFRuntimeEnvironment* kept = nullptr;
    return made(
        env, self, Wrapper::BNFRuntimeTransformationMode,
        [&] {
            kept = &environmentOf(env, environment);
            return std::make_unique<KXBNFRuntimeTransformationMode>(*kept, implicitCopy == JNI_TRUE);
        },
        [&](void* mode) { keepAlive(mode, kept); });
}

// Ends the guard through its destructor, as for BNFRuntimeIgnore; guards that are nested have to
// be ended from the innermost outwards.
JNIEXPORT void JNICALL Java_org_quarnefold_jni_BNFRuntimeTransformationMode_terminate(JNIEnv* env,
                                                                                      jobject self) {
    terminate(env, self, Wrapper::BNFRuntimeTransformationMode);
}

} // extern "C"

/*
 * Keeps the table of script nodes that Java can reach and turns them into ParseTree wrappers and
 * back. newParseTree records a node, writes its address into a handle and builds the Java object;
 * readNode goes the other way and accepts an address only while the table still has it. A listener
 * on each recorded node removes the entry when the node is deleted. Wrapper classes and their
 * constructors are looked up once per Java class and then cached.
 */
#include "jni/ExportedNodes.h"

#include <unordered_map>
#include <vector>

#include "core/node/DtaNodeListener.h"
#include "core/node/DtaScriptVariable.h"
#include "jni/JniBoundary.h"

namespace Quarnefold::jni {

namespace {

/// Node -> whether Java owns it. Never destroyed: trees that die at exit
/// still tell their listeners, whatever the order of static destruction.
std::unordered_map<DtaScriptVariable*, bool>& exported() {
    static auto* nodes = new std::unordered_map<DtaScriptVariable*, bool>;
    return *nodes;
}

class ExportListener : public DtaNodeListener {
public:
    void onSetValue(const char*) override {}
    void onConcatenateValue(const char*) override {}
    void onSetReference(DtaScriptVariable*) override {}
    void onSetExternalValue(DtaExternalValueNode*) override {}
    void onSetIterator(DtaIteratorSlot*) override {}
    void onAddAttribute(DtaScriptVariable*) override {}
    void onRemoveAttribute(DtaScriptVariable*) override {}
    void onArrayHasChanged() override {}
    void onClearContent() override {}
    // Only deletion matters to the table, so the other events are left empty. Without this erase,
    // readNode would accept the address of a deleted node.
    void onDelete() override { exported().erase(getNode()); }
};

struct WrapperConstructor {
    jclass cls;  ///< global reference
    jclass made; ///< the class actually made (cls or ParseTree)
    jmethodID constructor;
};

std::vector<WrapperConstructor>& constructors() {
    static std::vector<WrapperConstructor> cache;
    return cache;
}

const WrapperConstructor& constructorOf(JNIEnv* env, jclass cls) {
    // Classes are compared with IsSameObject because two JNI references to one class may have
    // different values.
    for (const WrapperConstructor& entry : constructors())
        if (env->IsSameObject(entry.cls, cls)) return entry;
    jmethodID constructor = env->GetMethodID(cls, "<init>", "([B)V");
    jclass made = nullptr;
    // GetMethodID leaves a NoSuchMethodError pending, which must be cleared before the next JNI
    // lookup. The fallback is stored under the original class, so the failed lookup happens once
    // for each subclass.
    if (constructor == nullptr) {
        // A subclass without the handle constructor: its results are plain ParseTrees.
        env->ExceptionClear();
        made = parseTreeClass(env);
        constructor = env->GetMethodID(made, "<init>", "([B)V");
        checkPending(env);
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(cls));
    if (global == nullptr) throw JavaExceptionPending();
    constructors().push_back({global, made ? made : global, constructor});
    // The reference points into a vector, and a later call that adds a class may move it. Use it
    // before calling constructorOf again.
    return constructors().back();
}

} // namespace

jclass parseTreeClass(JNIEnv* env) {
    static jclass cls = nullptr;
    return cachedClass(env, cls, "org/quarnefold/jni/ParseTree");
}

void exportNode(DtaScriptVariable* node, bool owned) {
    auto [entry, added] = exported().emplace(node, owned);
    if (added) {
        try {
            // The entry and the listener must exist together: if attaching fails, the entry is
            // taken out again, as nothing would remove it when the node dies.
            node->addListener(new ExportListener);
        } catch (...) {
            exported().erase(entry);
            throw;
        }
    } else if (owned) {
        // Ownership is only ever raised. Exporting an owned root again with the default false, as
        // newParseTree does, leaves it owned.
        entry->second = true;
    }
}

bool isOwnedRoot(DtaScriptVariable* node) {
    auto found = exported().find(node);
    return found != exported().end() && found->second;
}

DtaScriptVariable* readNode(JNIEnv* env, jobject tree) {
    auto* node = static_cast<DtaScriptVariable*>(readHandle(env, tree, Wrapper::ParseTree));
    if (node != nullptr && exported().find(node) == exported().end())
        throw UtlException("this ParseTree is stale: its node was deleted with its tree");
    return node;
}

DtaScriptVariable* readOwnNode(JNIEnv* env, jobject tree) {
    if (tree == nullptr) throw UtlException("a null ParseTree was passed to the library");
    return readNode(env, tree);
}

jclass wrapperClassOf(JNIEnv* env, jobject tree) {
    jclass cls = env->GetObjectClass(tree);
    const WrapperConstructor& entry = constructorOf(env, cls);
    env->DeleteLocalRef(cls);
    return entry.made;
}

jobject newParseTree(JNIEnv* env, jclass cls, DtaScriptVariable* node) {
    if (node == nullptr) return nullptr;
    const WrapperConstructor& entry = constructorOf(env, cls);
    // The node is recorded before its wrapper exists, so the new object can be read as soon as its
    // constructor has the handle.
    exportNode(node);
    jbyteArray handle = newHandle(env, node);
    jobject wrapper = env->NewObject(entry.made, entry.constructor, handle);
    env->DeleteLocalRef(handle);
    checkPending(env);
    return wrapper;
}

} // namespace Quarnefold::jni

// Natives of ParseTree and GlobalParseTree: one node operation each.
#include <vector>

#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "jni/ExportedNodes.h"
#include "jni/JniBoundary.h"
#include "org_quarnefold_jni_GlobalParseTree.h"
#include "org_quarnefold_jni_ParseTree.h"

using namespace Quarnefold;
using namespace Quarnefold::jni;

extern "C" {

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_ParseTree_init(JNIEnv* env, jclass) {
    return guarded<jbyteArray>(env, [&] {
        auto node = std::make_unique<DtaScriptVariable>(nullptr, static_cast<const char*>(nullptr));
        exportNode(node.get(), true);
        jbyteArray handle = newHandle(env, node.get());
        node.release();
        return handle;
    });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_ParseTree_destroy(JNIEnv* env, jobject self) {
    guarded<void>(env, [&] {
        DtaScriptVariable* node = readOwnNode(env, self);
        if (!isOwnedRoot(node))
            throw UtlException("only a ParseTree made by its constructor can be destroyed");
        if (node->isPinned()) throw UtlException("this tree is in use by a running script");
        delete node;
    });
}

JNIEXPORT jstring JNICALL Java_org_quarnefold_jni_ParseTree_getName(JNIEnv* env, jobject self) {
    return guarded<jstring>(env, [&] { return toJavaString(env, readOwnNode(env, self)->getName()); });
}

JNIEXPORT jstring JNICALL Java_org_quarnefold_jni_ParseTree_getValue(JNIEnv* env, jobject self) {
    return guarded<jstring>(env, [&] { return toJavaString(env, readOwnNode(env, self)->getValue()); });
}

JNIEXPORT jstring JNICALL Java_org_quarnefold_jni_ParseTree_getStringValue(JNIEnv* env, jobject self) {
    return guarded<jstring>(env, [&] { return toJavaString(env, readOwnNode(env, self)->getValueView()); });
}

JNIEXPORT void JNICALL Java_org_quarnefold_jni_ParseTree_setValue(JNIEnv* env, jobject self, jstring value) {
    guarded<void>(env, [&] {
        DtaScriptVariable* node = readOwnNode(env, self);
        node->setValue(toBytes(env, value));
    });
}

JNIEXPORT jobject JNICALL Java_org_quarnefold_jni_ParseTree_getReference(JNIEnv* env, jobject self) {
    return guarded<jobject>(env, [&] {
        DtaScriptVariable* node = readOwnNode(env, self);
        return newParseTree(env, wrapperClassOf(env, self), node->getReference());
    });
}

JNIEXPORT jobject JNICALL Java_org_quarnefold_jni_ParseTree_getNode(JNIEnv* env, jobject self, jstring name) {
    return guarded<jobject>(env, [&] {
        DtaScriptVariable* node = readOwnNode(env, self);
        return newParseTree(env, wrapperClassOf(env, self), node->getNode(toBytes(env, name)));
    });
}

JNIEXPORT jobject JNICALL Java_org_quarnefold_jni_ParseTree_insertNode(JNIEnv* env, jobject self,
                                                                       jstring name) {
    return guarded<jobject>(env, [&] {
        DtaScriptVariable* node = readOwnNode(env, self);
        return newParseTree(env, wrapperClassOf(env, self), node->insertNode(toBytes(env, name)));
    });
}

JNIEXPORT jobject JNICALL Java_org_quarnefold_jni_ParseTree_addItem(JNIEnv* env, jobject self, jstring key) {
    return guarded<jobject>(env, [&] {
        DtaScriptVariable* node = readOwnNode(env, self);
        return newParseTree(env, wrapperClassOf(env, self), node->addItem(toBytes(env, key)));
    });
}

JNIEXPORT jobjectArray JNICALL Java_org_quarnefold_jni_ParseTree_getArray(JNIEnv* env, jobject self) {
    return guarded<jobjectArray>(env, [&]() -> jobjectArray {
        DtaScriptVariable* node = readOwnNode(env, self);
        if (node->getArray() == nullptr) return nullptr;
        jclass cls = wrapperClassOf(env, self);
        int size = node->getArraySize();
        jobjectArray items = env->NewObjectArray(size, cls, nullptr);
        checkPending(env);
        for (int i = 0; i < size; ++i) {
            jobject item = newParseTree(env, cls, node->getArrayNodeFromPosition(i));
            env->SetObjectArrayElement(items, i, item);
            env->DeleteLocalRef(item);
            checkPending(env);
        }
        return items;
    });
}

JNIEXPORT jobjectArray JNICALL Java_org_quarnefold_jni_ParseTree_getAttributeNames(JNIEnv* env,
                                                                                   jobject self) {
    return guarded<jobjectArray>(env, [&]() -> jobjectArray {
        DtaScriptVariable* node = readOwnNode(env, self);
        if (node->getAttributeCount() == 0) return nullptr;
        std::vector<std::string> names;
        for (const DtaAttributeEntry& entry : node->getAttributes())
            names.emplace_back(NameTable::text(entry.name));
        jobjectArray result =
            env->NewObjectArray(static_cast<jsize>(names.size()), stringClass(env), nullptr);
        checkPending(env);
        for (std::size_t i = 0; i < names.size(); ++i) {
            jstring name = toJavaString(env, names[i]);
            checkPending(env);
            env->SetObjectArrayElement(result, static_cast<jsize>(i), name);
            env->DeleteLocalRef(name);
        }
        return result;
    });
}

JNIEXPORT jbyteArray JNICALL Java_org_quarnefold_jni_GlobalParseTree_initializeNative(JNIEnv* env, jclass,
                                                                                      jstring name) {
    return guarded<jbyteArray>(env, [&] {
        std::string text = toBytes(env, name);
        DtaGlobalProject& project = DtaGlobalProject::getInstance();
        DtaScriptVariable* node = project.getGlobalVariable(text);
        if (node == nullptr) node = &project.setGlobalVariable(text, 1);
        exportNode(node);
        return newHandle(env, node);
    });
}

} // extern "C"

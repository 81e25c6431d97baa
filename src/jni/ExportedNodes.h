// The nodes that Java holds handles to. A node handed to Java gets a listener
// that forgets it when the node dies, so a handle that outlived its node is
// refused instead of read.
#pragma once

#include <jni.h>

namespace Quarnefold {
class DtaScriptVariable;
}

namespace Quarnefold::jni {

/// Records the node as reachable from Java; an owned one is a root that Java
/// made and may delete.
void exportNode(DtaScriptVariable* node, bool owned = false);
/// The node behind a ParseTree: null for a null reference; a closed wrapper
/// or a node that no longer exists raises.
DtaScriptVariable* readNode(JNIEnv* env, jobject tree);
/// The same for the called object, which cannot be null.
DtaScriptVariable* readOwnNode(JNIEnv* env, jobject tree);
/// Whether Java made this root and may delete it.
bool isOwnedRoot(DtaScriptVariable* node);

/// A new Java wrapper of the node, of the class `cls` when it has a
/// (byte[]) constructor, else of ParseTree; null for a null node.
jobject newParseTree(JNIEnv* env, jclass cls, DtaScriptVariable* node);
/// The class the wrappers of that called object's results take.
jclass wrapperClassOf(JNIEnv* env, jobject tree);
/// org.quarnefold.jni.ParseTree.
jclass parseTreeClass(JNIEnv* env);

} // namespace Quarnefold::jni

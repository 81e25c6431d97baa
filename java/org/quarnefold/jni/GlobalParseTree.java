package org.quarnefold.jni;

/** A global variable of the current project, created on first use; the project owns its node. */
public class GlobalParseTree extends ParseTree {
    /**
     * The global variable of that name.
     *
     * @param name the variable's name
     */
    public GlobalParseTree(String name) {
        super(initializeNative(name));
    }

    /**
     * A wrapper of an existing node.
     *
     * @param cppInstance the native handle of the node
     */
    protected GlobalParseTree(byte[] cppInstance) {
        super(cppInstance);
    }

    private static native byte[] initializeNative(String name);
}

package org.quarnefold.jni;

/**
 * The local variables of one execution of a compiled clause. Scopes nest: close them in the reverse order of their making,
 * also when a block is left by an exception (try-with-resources does).
 */
public class BNFClauseScope implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    /** The native object; null once closed. */
    protected byte[] cppInstance_;

    /**
     * Opens the scope.
     */
    public BNFClauseScope() {
        cppInstance_ = init();
    }

    /** Closes the scope; a second close does nothing. */
    @Override
    public void close() {
        if (cppInstance_ == null) return;
        terminate(); // a refusal keeps the handle, to close again later
        cppInstance_ = null;
    }

    private native byte[] init();

    private native void terminate();

    /**
     * @param name a variable name
     * @return the local variable, else the attribute of the current "this" node, else null
     */
    public native ParseTree getNode(String name);

    /**
     * @param name a variable name
     * @return the local variable, created when absent
     */
    public native ParseTree getOrCreateLocalNode(String name);
}

package org.quarnefold.jni;

/**
 * A block with another ignore mode. Scopes nest: close them in the reverse order of their making,
 * also when a block is left by an exception (try-with-resources does).
 */
public class BNFRuntimeIgnore implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    /** The native object; null once closed. */
    protected byte[] cppInstance_;

    /**
     * Opens the scope.
     *
     * @param environment the parse state
     * @param mode the ignore mode of the block
     * @param clause the ignore clause of the block, or null
     */
    public BNFRuntimeIgnore(BNFRuntimeEnvironment environment, int mode, EXECUTE_CLAUSE clause) {
        cppInstance_ = init(environment, mode, clause);
    }

    /** Closes the scope; a second close does nothing. */
    @Override
    public void close() {
        if (cppInstance_ == null) return;
        terminate(); // a refusal keeps the handle, to close again later
        cppInstance_ = null;
    }

    private native byte[] init(BNFRuntimeEnvironment environment, int mode, EXECUTE_CLAUSE clause);

    private native void terminate();
}

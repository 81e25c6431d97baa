package org.quarnefold.jni;

/**
 * A block with implicit copy switched on or off. Scopes nest: close them in the reverse order of their making,
 * also when a block is left by an exception (try-with-resources does).
 */
public class BNFRuntimeTransformationMode implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    /** The native object; null once closed. */
    protected byte[] cppInstance_;

    /**
     * Opens the scope.
     *
     * @param environment the parse state
     * @param implicitCopy whether matched input is copied during the block
     */
    public BNFRuntimeTransformationMode(BNFRuntimeEnvironment environment, boolean implicitCopy) {
        cppInstance_ = init(environment, implicitCopy);
    }

    /** Closes the scope; a second close does nothing. */
    @Override
    public void close() {
        if (cppInstance_ == null) return;
        terminate(); // a refusal keeps the handle, to close again later
        cppInstance_ = null;
    }

    private native byte[] init(BNFRuntimeEnvironment environment, boolean implicitCopy);

    private native void terminate();
}

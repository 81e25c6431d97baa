package org.quarnefold.jni;

/**
 * A block that sees the input cut at a location. Scopes nest: close them in the reverse order of their making,
 * also when a block is left by an exception (try-with-resources does).
 */
public class BNFRuntimeResizeInput implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    /** The native object; null once closed. */
    protected byte[] cppInstance_;

    /**
     * Opens the scope.
     *
     * @param location where the input ends during the block
     */
    public BNFRuntimeResizeInput(int location) {
        cppInstance_ = init(location);
    }

    /** Closes the scope; a second close does nothing. */
    @Override
    public void close() {
        if (cppInstance_ == null) return;
        terminate(); // a refusal keeps the handle, to close again later
        cppInstance_ = null;
    }

    private native byte[] init(int location);

    private native void terminate();
}

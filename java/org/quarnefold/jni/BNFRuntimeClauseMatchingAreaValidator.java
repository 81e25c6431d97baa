package org.quarnefold.jni;

/**
 * Records the input area that one execution of a compiled clause matched, while matching areas are active. Scopes nest: close them in the reverse order of their making,
 * also when a block is left by an exception (try-with-resources does).
 */
public class BNFRuntimeClauseMatchingAreaValidator implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    /** The native object; null once closed. */
    protected byte[] cppInstance_;

    /**
     * Opens the scope.
     *
     * @param clauseSignature the clause signature
     * @param environment the parse state
     */
    public BNFRuntimeClauseMatchingAreaValidator(String clauseSignature, BNFRuntimeEnvironment environment) {
        cppInstance_ = init(clauseSignature, environment);
    }

    /** Closes the scope; a second close does nothing. */
    @Override
    public void close() {
        if (cppInstance_ == null) return;
        terminate(); // a refusal keeps the handle, to close again later
        cppInstance_ = null;
    }

    private native byte[] init(String clauseSignature, BNFRuntimeEnvironment environment);

    private native void terminate();

    /** Records the area matched so far. */
    public native void validate();

    /**
     * Forgets the child areas that end after a position.
     *
     * @param position an input location
     */
    public native void purgeChildsAfterPosition(int position);
}

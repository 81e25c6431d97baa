package org.quarnefold.jni;

import org.quarnefold.IBNFRuntimeEnvironment;

/**
 * A Java object handed over as a compiled BNF clause (an ignore clause). The
 * library cannot run Java clauses: running one always fails.
 */
public class EXECUTE_CLAUSE implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    /** The native clause; null once closed. */
    protected byte[] cppInstance_;

    /** Makes the native side, which holds this object until {@link #close()}. */
    public EXECUTE_CLAUSE() {
        cppInstance_ = init();
    }

    /** Releases the native side; a second close does nothing. */
    @Override
    public void close() {
        if (cppInstance_ == null) return;
        destroy(); // a refusal keeps the handle, to close again later
        cppInstance_ = null;
    }

    private native byte[] init();

    private native void destroy();

    /**
     * Runs the native clause in an environment.
     *
     * @param environment the parse state
     * @return whether the clause matched
     */
    public native boolean run(BNFRuntimeEnvironment environment);

    /**
     * The clause body that a Java clause would give.
     *
     * @param environment the parse state
     * @return whether the clause matched
     */
    public boolean run(IBNFRuntimeEnvironment environment) {
        return false;
    }
}

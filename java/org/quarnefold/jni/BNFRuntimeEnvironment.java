package org.quarnefold.jni;

import org.quarnefold.IBNFRuntimeEnvironment;

/**
 * The state of one parse run by a parser compiled from a BNF script: ignore
 * mode and clause, implicit copy, clause signatures and matching areas.
 */
public class BNFRuntimeEnvironment implements IBNFRuntimeEnvironment, AutoCloseable {
    static {
        NativeLibrary.load();
    }

    /** The native environment; null once closed. */
    protected byte[] cppInstance_;

    /**
     * Starts a parse state.
     *
     * @param ignoreClause the ignore clause, or null
     * @param ignoreMode the ignore mode
     * @param implicitCopy whether matched input is copied to the output
     */
    public BNFRuntimeEnvironment(EXECUTE_CLAUSE ignoreClause, int ignoreMode, boolean implicitCopy) {
        cppInstance_ = init(ignoreClause, ignoreMode, implicitCopy);
    }

    /** Frees the parse state; a second close does nothing. */
    @Override
    public void close() {
        if (cppInstance_ == null) return;
        destroy(); // a refusal keeps the handle, to close again later
        cppInstance_ = null;
    }

    private native byte[] init(EXECUTE_CLAUSE ignoreClause, int ignoreMode, boolean implicitCopy);

    private native void destroy();

    @Override
    public native boolean implicitCopy();

    /**
     * Saves the ignore state into a record and installs another one.
     *
     * @param saved the record
     * @param mode the new ignore mode
     * @param clause the new ignore clause, or null
     */
    public native void pushIgnoreMode(BNFRuntimeIgnore saved, int mode, EXECUTE_CLAUSE clause);

    /** @param saved the record that gives the ignore state back */
    public native void popIgnoreMode(BNFRuntimeIgnore saved);

    /**
     * Saves the implicit-copy flag into a record and sets another one.
     *
     * @param saved the record
     * @param implicitCopy the new flag
     */
    public native void pushImplicitCopy(BNFRuntimeTransformationMode saved, boolean implicitCopy);

    /** @param saved the record that gives the flag back */
    public native void popImplicitCopy(BNFRuntimeTransformationMode saved);

    /** Starts recording matching areas. */
    public native void activateMatchingAreas();

    /** @param node the node that receives the recorded areas */
    public native void storeMatchingAreas(ParseTree node);

    @Override
    public native int skipEmptyChars();

    @Override
    public native void writeBinaryData(byte[] bytes);

    @Override
    public native void writeBinaryData(byte oneByte);

    /** @param signature a clause signature to record */
    public native void addClauseSignature(String signature);
}

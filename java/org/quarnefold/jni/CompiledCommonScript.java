package org.quarnefold.jni;

/**
 * A common script. It is parsed once and can then run any number of times; each
 * run makes its tree the current "this" node. Close it to free the script.
 */
public class CompiledCommonScript implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    /** The native holder; null once closed. */
    protected byte[] cppInstance_;

    /** A holder without script: build one before running it. */
    public CompiledCommonScript() {
        cppInstance_ = init();
    }

    /** Frees the holder and its script; a second close does nothing. */
    @Override
    public void close() {
        if (cppInstance_ == null) return;
        destroy(); // a refusal keeps the handle, to close again later
        cppInstance_ = null;
    }

    private native byte[] init();

    private native void destroy();

    /**
     * Parses a script file; on failure the holder is left without script.
     *
     * @param file the script file (a virtual file of that name first)
     */
    public native void buildFromFile(String file);

    /**
     * Parses a script text; on failure the holder is left without script.
     *
     * @param text the script
     */
    public native void buildFromString(String text);

    /**
     * Runs the script.
     *
     * @param tree the current "this" node of the run
     */
    public native void execute(ParseTree tree);
}

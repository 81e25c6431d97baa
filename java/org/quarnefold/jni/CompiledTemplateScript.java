package org.quarnefold.jni;

/**
 * A template script. It is parsed once and can then run any number of times; each
 * run makes its tree the current "this" node. Close it to free the script.
 */
public class CompiledTemplateScript implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    /** The native holder; null once closed. */
    protected byte[] cppInstance_;

    /** A holder without script: build one before running it. */
    public CompiledTemplateScript() {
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
     * Generates a file, keeping its protected areas.
     *
     * @param tree the current "this" node of the run
     * @param outputFile the file to generate
     */
    public native void generate(ParseTree tree, String outputFile);

    /**
     * Generates a text.
     *
     * @param tree the current "this" node of the run
     * @param formerText the former text, whose protected areas are kept
     * @return the generated text
     */
    public native String generateString(ParseTree tree, String formerText);

    /**
     * Expands the markups of a file.
     *
     * @param tree the current "this" node of the run
     * @param file the file to expand
     */
    public native void expand(ParseTree tree, String file);
}

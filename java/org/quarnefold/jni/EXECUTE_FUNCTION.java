package org.quarnefold.jni;

/**
 * A Java object standing in for a script: the library calls {@link #run()}
 * where it would run the script (a registered script, a compiled parser, the
 * leader script of a command line). Subclasses override {@code run()}; an
 * exception it throws ends the run and reaches the Java caller. Keep the
 * object open while the library may still run it.
 */
public class EXECUTE_FUNCTION implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    /** The native callback; null once closed. */
    protected byte[] cppInstance_;

    /** Makes the native side, which holds this object until {@link #close()}. */
    public EXECUTE_FUNCTION() {
        cppInstance_ = init();
    }

    /** Releases the native side; a second close does nothing. While it runs, it is refused and stays open. */
    @Override
    public void close() {
        if (cppInstance_ == null) return;
        destroy(); // a refusal keeps the handle, to close again later
        cppInstance_ = null;
    }

    private native byte[] init();

    private native void destroy();

    /** The script body; the native form raises, so subclasses must override it without calling it. */
    public native void run();
}

package org.quarnefold.jni;

/**
 * A node of a parse tree. A tree made with {@link #ParseTree()} owns its root
 * node and frees it on {@link #close()}; the trees that the library hands back
 * (children, items, references) only point at nodes of their tree, and using
 * one after its tree deleted the node raises {@link org.quarnefold.Exception}.
 */
public class ParseTree implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    /** The native node; null once closed. */
    protected byte[] cppInstance_;
    private final boolean owner_;

    /** A new empty root node, owned by this object. */
    public ParseTree() {
        cppInstance_ = init();
        owner_ = true;
    }

    /**
     * A wrapper of an existing node, which it does not own.
     *
     * @param cppInstance the native handle of the node
     */
    protected ParseTree(byte[] cppInstance) {
        cppInstance_ = cppInstance;
        owner_ = false;
    }

    /**
     * Frees the node when this object owns it, and forgets it; a second close does nothing.
     * A tree that a running script uses is refused and stays open.
     */
    @Override
    public void close() {
        if (cppInstance_ == null) return;
        if (owner_) destroy(); // a refusal keeps the handle, to close again later
        cppInstance_ = null;
    }

    private static native byte[] init();

    private native void destroy();

    /** @return the node's name, or null when it has none */
    public native String getName();

    /** @return the node's value (references followed), or null when it has none */
    public native String getValue();

    /** @return the node's value, or "" when it has none */
    public native String getStringValue();

    /** @param value the new value; "" leaves the node without value */
    public native void setValue(String value);

    /** @return the node this one refers to, or null */
    public native ParseTree getReference();

    /**
     * @param name an attribute name
     * @return the attribute, or null when absent
     */
    public native ParseTree getNode(String name);

    /**
     * @param name an attribute name
     * @return the attribute, created when absent
     */
    public native ParseTree insertNode(String name);

    /**
     * @param key an item key
     * @return the item of that key, appended when absent
     */
    public native ParseTree addItem(String key);

    /** @return the items of the node's array (references followed), or null without array */
    public native ParseTree[] getArray();

    /** @return the names of the node's own attributes in order, or null when it has none */
    public native String[] getAttributeNames();
}

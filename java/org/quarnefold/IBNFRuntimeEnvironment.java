package org.quarnefold;

/**
 * The state of a parse that a Java clause sees: what a parser compiled from a
 * BNF script needs of its runtime environment while it matches its input.
 */
public interface IBNFRuntimeEnvironment {
    /**
     * Tells whether matched input is copied to the current output.
     *
     * @return true when implicit copy is on
     */
    boolean implicitCopy();

    /**
     * Skips what the current ignore mode ignores.
     *
     * @return the output location from before the skip, or -1 without copy
     */
    int skipEmptyChars();

    /**
     * Writes bytes to the current output.
     *
     * @param bytes the bytes to write
     */
    void writeBinaryData(byte[] bytes);

    /**
     * Writes one byte to the current output.
     *
     * @param oneByte the byte to write
     */
    void writeBinaryData(byte oneByte);
}

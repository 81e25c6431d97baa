package org.quarnefold.jni;

import java.io.File;
import java.net.URISyntaxException;
import java.security.CodeSource;

/**
 * Loads the native library once: from {@code java.library.path} first, else
 * from the installed tree that this jar lies in ({@code share/java/} beside
 * {@code lib/jni/}).
 */
final class NativeLibrary {
    private static final String NAME = "quarnefold-jni";
    private static boolean loaded;

    private NativeLibrary() {}

    /** Loads the library unless it is loaded already; the error names every place looked at. */
    static synchronized void load() {
        if (loaded) return;
        try {
            System.loadLibrary(NAME);
        } catch (UnsatisfiedLinkError notOnPath) {
            File beside = besideJar();
            if (beside == null || !beside.isFile()) {
                throw new UnsatisfiedLinkError("unable to load " + System.mapLibraryName(NAME)
                        + ": not in java.library.path (" + System.getProperty("java.library.path")
                        + ")" + (beside == null ? "" : " nor at " + beside.getPath()));
            }
            System.load(beside.getAbsolutePath());
        }
        loaded = true;
    }

    /** The library of the installed tree holding this jar; null when the jar is not a file. */
    private static File besideJar() {
        CodeSource source = NativeLibrary.class.getProtectionDomain().getCodeSource();
        if (source == null) return null;
        try {
            File jar = new File(source.getLocation().toURI());
            File share = jar.getParentFile() == null ? null : jar.getParentFile().getParentFile();
            if (share == null || share.getParentFile() == null) return null;
            return new File(new File(new File(share.getParentFile(), "lib"), "jni"), System.mapLibraryName(NAME));
        } catch (URISyntaxException | IllegalArgumentException e) {
            return null;
        }
    }
}

package org.quarnefold.jni;

import static org.junit.jupiter.api.Assertions.*;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class LibraryLoadingTest {
    private static String probe(Path jar) throws Exception {
        String testClasses = LoadProbe.class.getProtectionDomain().getCodeSource().getLocation().getPath();
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        Process process = new ProcessBuilder(java, "-Djava.library.path=" + jar.getParent(), "-cp",
                jar + File.pathSeparator + testClasses, "org.quarnefold.jni.LoadProbe")
                .redirectErrorStream(true).start();
        String output = new String(process.getInputStream().readAllBytes()).trim();
        process.waitFor();
        return output;
    }

    @Test
    void aJarOutsideAnInstalledTreeSaysWhereItLooked(@TempDir Path directory) throws Exception {
        Path builtJar = Path.of(ParseTree.class.getProtectionDomain().getCodeSource().getLocation().toURI());
        Path jar = Files.createDirectories(directory.resolve("share/java")).resolve("quarnefold.jar");
        Files.copy(builtJar, jar, StandardCopyOption.REPLACE_EXISTING);
        String output = probe(jar);
        assertTrue(output.contains("java.library.path"), output);
        assertTrue(output.contains(directory.resolve("lib/jni/libquarnefold-jni.so").toString()), output);
    }

    @Test
    void aJarInAnInstalledTreeFindsItsLibrary() throws Exception {
        Path builtJar = Path.of(ParseTree.class.getProtectionDomain().getCodeSource().getLocation().toURI());
        assertEquals("loaded", probe(builtJar));
    }
}

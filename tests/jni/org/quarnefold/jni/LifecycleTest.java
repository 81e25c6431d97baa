package org.quarnefold.jni;

import static org.junit.jupiter.api.Assertions.*;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;

/**
 * Ten thousand rounds of scripts of every kind built, run and closed from Java, failing ones included, leave the
 * process its size; free-parsing scripts are run by a common script.
 */
class LifecycleTest {
    private static final String WORKS = "insert this.list[\"x\"] = \"1\";\n"
            + "createVirtualFile(\"t.qft\", \"text @this.list[\\\"x\\\"]@ @setProtectedArea(\\\"a\\\");@\");\n"
            + "local s = \"//##protect##\\\"a\\\"\\nkept\\n//##protect##\\\"a\\\"\\n\";\n"
            + "generateString(\"t.qft\", this, s);\n"
            + "deleteVirtualFile(\"t.qft\");\n"
            + "insert this.generated = s;\n";

    // Free-parsing scripts have no holder of their own: a script runs them by
    // name (kept by its call), inline, failing to parse and failing to run.
    private static final String FREE_PARSING = "createVirtualFile(\"in.txt\", \"abc def\");\n"
            + "createVirtualFile(\"p.qfs\", \"insert this.read = readChars(3);\");\n"
            + "parseFree(\"p.qfs\", this, \"in.txt\");\n"
            + "parseFree({ insert this.inline = readChars(4); }, this, \"in.txt\");\n"
            + "createVirtualFile(\"bad.qfs\", \"local x = ;\");\n"
            + "try { parseFree(\"bad.qfs\", this, \"in.txt\"); } catch (e) { insert this.refused = \"yes\"; }\n"
            + "deleteVirtualFile(\"p.qfs\");\n"
            + "deleteVirtualFile(\"bad.qfs\");\n";

    private static long residentKilobytes() throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc/self/status")))
            if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
        throw new IllegalStateException("no VmRSS");
    }

    private static final String FORMER = "//##protect##\"a\"\nkept\n//##protect##\"a\"\n";

    private static void oneRound() {
        try (CompiledTemplateScript template = new CompiledTemplateScript(); ParseTree tree = new ParseTree()) {
            tree.insertNode("name").setValue("v");
            template.buildFromString("text @this.name@ @setProtectedArea(\"a\");@");
            assertTrue(template.generateString(tree, FORMER).contains("kept"));
            assertThrows(org.quarnefold.Exception.class, () -> template.buildFromString("@if {@"));
            template.buildFromString("@error(\"run-time failure\");@");
            assertThrows(org.quarnefold.Exception.class, () -> template.generateString(tree, FORMER));
        }
        try (CompiledBNFScript grammar = new CompiledBNFScript(); ParseTree tree = new ParseTree()) {
            grammar.buildFromString("s ::= #readIdentifier:this.word #continue ';';");
            grammar.parseString(tree, "word;");
            assertEquals("word", tree.getNode("word").getValue());
            assertThrows(org.quarnefold.Exception.class, () -> grammar.parseString(tree, "word"));
            assertThrows(org.quarnefold.Exception.class, () -> grammar.buildFromString("s ::= [;"));
        }
        try (CompiledTranslationScript translation = new CompiledTranslationScript(); ParseTree tree = new ParseTree()) {
            translation.buildFromString("#implicitCopy s ::= ['a' => { writeText(\"b\"); }]* #continue #empty;");
            assertEquals("abab", translation.translateString(tree, "aa"));
            assertThrows(org.quarnefold.Exception.class, () -> translation.translateString(tree, "ax"));
        }
        try (CompiledCommonScript script = new CompiledCommonScript(); ParseTree tree = new ParseTree()) {
            script.buildFromString(WORKS);
            script.execute(tree);
            assertTrue(tree.getNode("generated").getValue().startsWith("text 1"));
            assertThrows(org.quarnefold.Exception.class, () -> script.buildFromString("local a = ;"));
            script.buildFromString("error(\"run-time failure\");");
            assertThrows(org.quarnefold.Exception.class, () -> script.execute(tree));
        }
        try (CompiledCommonScript script = new CompiledCommonScript(); ParseTree tree = new ParseTree()) {
            script.buildFromString(FREE_PARSING);
            script.execute(tree);
            assertEquals("abc|abc |yes", tree.getNode("read").getValue() + "|" + tree.getNode("inline").getValue()
                    + "|" + tree.getNode("refused").getValue());
            script.buildFromString("parseFree({ error(\"run-time failure\"); }, this, \"in.txt\");");
            assertThrows(org.quarnefold.Exception.class, () -> script.execute(tree));
            script.buildFromString("deleteVirtualFile(\"in.txt\");");
            script.execute(tree);
        }
    }

    @Test
    void tenThousandRoundsKeepTheProcessItsSize() throws IOException {
        for (int round = 0; round < 3000; ++round)
            oneRound();
        System.gc();
        long before = residentKilobytes();
        for (int round = 0; round < 10000; ++round)
            oneRound();
        System.gc();
        long growth = residentKilobytes() - before;
        // The virtual machine's own heap moves by some megabytes either way, so this
        // catches a run that leaves its script behind; the C++ test measures finer.
        // Sanitizers hold freed memory back on purpose.
        if (!Boolean.getBoolean("quarnefold.sanitized")) assertTrue(growth < 32 * 1024, growth + " kilobytes more");
    }
}

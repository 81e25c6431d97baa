package org.quarnefold.jni;

import static org.junit.jupiter.api.Assertions.*;

import org.junit.jupiter.api.Test;

class RuntimeTest {
    @Test
    void eachShapeOfArgumentAndResult() {
        assertEquals("ab", Runtime.leftString("abc", 2));
        assertEquals(3, Runtime.lengthString("abc"));
        assertTrue(Runtime.isNumeric("1.5"));
        assertEquals(3.5, Runtime.add(1.25, 2.25));
        assertEquals(2, Runtime.floor(2.7));
        assertEquals("bcd", Runtime.midString("abcde", 1, 3));
        assertEquals("x-y", Runtime.replaceString("+", "-", "x+y"));
        assertFalse(Runtime.inf(2, 1));
        assertEquals(4294967295L, Runtime.bytesToLong("FFFFFFFF"));
        assertEquals(Runtime.longToBytes(1L), Runtime.longToBytes(0x100000001L));
        assertEquals(Runtime.shortToBytes((short) 0xFFFF), "FFFF");
        assertEquals((short) 0xFFFF, Runtime.bytesToShort("FFFF"));
        assertFalse(Runtime.UUID().isEmpty());
        Runtime.produceHTML("script.qfs", "out.html"); // has no effect
    }

    @Test
    void scriptsRunAndTreesTravelThroughFiles() throws java.io.IOException {
        try (ParseTree tree = new ParseTree()) {
            tree.insertNode("x").setValue("1");
            assertEquals("1" + Runtime.endl(), Runtime.executeStringQuiet(tree, "traceLine(this.x);"));
            assertThrows(org.quarnefold.Exception.class, () -> Runtime.executeStringQuiet(tree, "traceLine(;"));
            // only a running script can be extended
            assertThrows(org.quarnefold.Exception.class, () -> Runtime.extendExecutedScript("traceLine(1);"));

            java.nio.file.Path folder = java.nio.file.Files.createTempDirectory("trees");
            try {
                String saved = folder.resolve("tree.txt").toString();
                Runtime.saveProject(saved, tree);
                try (ParseTree loaded = new ParseTree()) {
                    Runtime.loadProject(saved, loaded);
                    assertEquals("1", loaded.getNode("x").getValue());
                }
                Runtime.saveProjectTypes(folder.resolve("types.xml").toString());
                java.nio.file.Path script = folder.resolve("hello.qfs");
                java.nio.file.Files.writeString(script, "traceLine(\"hello\");");
                Runtime.compileToCpp(script.toString(), folder.resolve("gen").toString(), "");
                assertTrue(java.nio.file.Files.exists(folder.resolve("gen").resolve("Makefile")));
                assertTrue(java.nio.file.Files.exists(folder.resolve("types.xml")));
                assertThrows(org.quarnefold.Exception.class,
                        () -> Runtime.copyGenerableFile(folder.resolve("none").toString(), saved));
            } finally {
                try (var files = java.nio.file.Files.walk(folder)) {
                    files.sorted(java.util.Comparator.reverseOrder()).forEach(f -> f.toFile().delete());
                }
            }
        }
    }

    @Test
    void nodesAndByReferenceValues() {
        try (ParseTree list = new ParseTree()) {
            Runtime.cutString("a,b,c", ",", list);
            assertEquals(3, list.getArray().length);
            assertEquals("a;b;c", Runtime.joinStrings(list, ";"));
            ParseTree text = list.insertNode("text");
            text.setValue("  padded ");
            assertEquals(3, Runtime.trim(text));
            assertEquals("padded", text.getValue());
        }
        // a null tree passes as a null node
        assertEquals("", Runtime.joinStrings(null, ";"));
    }

    @Test
    void scriptTextsRunOnANode() throws Exception {
        try (ParseTree node = new ParseTree()) {
            String traced = Runtime.executeStringQuiet(node, "insert this.made = \"yes\"; traceText(\"done\");");
            assertEquals("done", traced);
            assertEquals("yes", node.getNode("made").getValue());
            // nothing runs a script that could be extended
            assertThrows(org.quarnefold.Exception.class, () -> Runtime.extendExecutedScript("traceLine(1);"));
            java.io.File file = java.io.File.createTempFile("tree", ".txt");
            try {
                Runtime.saveProject(file.getPath(), node);
                try (ParseTree copy = new ParseTree()) {
                    Runtime.loadProject(file.getPath(), copy);
                    assertEquals("yes", copy.getNode("made").getValue());
                }
            } finally {
                file.delete();
            }
        }
    }

    @Test
    void errorsRaiseTheLibraryException() {
        org.quarnefold.Exception e = assertThrows(org.quarnefold.Exception.class, () -> Runtime.mod(1, 0));
        assertFalse(e.getMessage().isEmpty());
        assertThrows(org.quarnefold.Exception.class, () -> Runtime.byteToChar("GG"));
        assertThrows(org.quarnefold.Exception.class, () -> Runtime.lengthString(null));
        e = assertThrows(org.quarnefold.Exception.class, () -> Runtime.throwBNFExecutionError("x"));
        assertEquals("'throwBNFExecutionError()' needs a current input stream", e.getMessage());
        try (ParseTree closed = new ParseTree()) {
            closed.close();
            assertThrows(org.quarnefold.Exception.class, () -> Runtime.joinStrings(closed, ";"));
        }
    }

    @Test
    void thisTreeIsTheProjectOutsideARun() {
        assertEquals("project", Runtime.getThisTree().getName());
    }

    @Test
    void treeFunctionsAndByReferenceNumbers() {
        try (ParseTree root = new ParseTree()) {
            assertFalse(Runtime.existVariable(null));
            assertTrue(Runtime.existVariable(root));
            root.addItem("b");
            root.addItem("a");
            assertEquals(2, Runtime.getArraySize(root));
            Runtime.sortArray(root);
            assertEquals("a", root.getArray()[0].getName());
            ParseTree counter = root.insertNode("counter");
            counter.setValue("41");
            assertEquals(42.0, Runtime.increment(counter));
            assertEquals("42", counter.getValue());
            ParseTree moved = root.insertNode("from");
            moved.insertNode("leaf").setValue("x");
            Runtime.slideNodeContent(moved, "to"); // resolved from the emptied node
            assertEquals("x", moved.getNode("to").getNode("leaf").getValue());
            assertNull(moved.getNode("leaf"));
            org.quarnefold.Exception e = assertThrows(org.quarnefold.Exception.class,
                    () -> Runtime.slideNodeContent(moved, "+"));
            assertFalse(e.getMessage().isEmpty());
            assertNotNull(moved.getNode("to"), "a failed slide puts the content back");
            Runtime.removeVariable(moved);
            assertNull(root.getNode("from"));
            assertThrows(org.quarnefold.Exception.class, moved::getValue);
        }
    }

    @Test
    void inputAndOutputOutsideARunRaise() {
        try (ParseTree text = new ParseTree()) {
            assertThrows(org.quarnefold.Exception.class, Runtime::readChar);
            assertThrows(org.quarnefold.Exception.class, () -> Runtime.readLine(text));
            assertThrows(org.quarnefold.Exception.class, () -> Runtime.writeText("lost"));
            assertThrows(org.quarnefold.Exception.class, Runtime::getOutputLocation);
        }
    }
}

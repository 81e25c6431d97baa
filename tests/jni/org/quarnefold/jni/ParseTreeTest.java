package org.quarnefold.jni;

import static org.junit.jupiter.api.Assertions.*;

import org.junit.jupiter.api.Test;

class ParseTreeTest {
    static class Sub extends ParseTree {
        Sub() {}

        Sub(byte[] handle) {
            super(handle);
        }
    }

    static class NoHandleConstructor extends ParseTree {}

    @Test
    void readsAndBuildsNodes() {
        try (ParseTree root = new ParseTree()) {
            assertNull(root.getName());
            assertNull(root.getValue());
            assertEquals("", root.getStringValue());
            assertNull(root.getNode("a"));
            ParseTree a = root.insertNode("a");
            a.setValue("text");
            assertEquals("a", a.getName());
            assertEquals("text", root.getNode("a").getValue());
            a.setValue("");
            assertNull(a.getValue());
            assertArrayEquals(new String[] {"a"}, root.getAttributeNames());
            assertNull(a.getAttributeNames());
            assertNull(a.getArray());
            ParseTree item = a.addItem("k");
            item.setValue("v");
            a.addItem("k");
            ParseTree[] items = a.getArray();
            assertEquals(1, items.length);
            assertEquals("v", items[0].getValue());
            assertEquals("k", items[0].getName());
            assertNull(a.getReference());
        }
    }

    @Test
    void largeArraysHoldNoLocalReferencePerElement() {
        try (ParseTree root = new ParseTree()) {
            for (int i = 0; i < 500; i++) {
                root.addItem("k" + i).setValue(Integer.toString(i));
                root.insertNode("a" + i);
            }
            ParseTree[] items = root.getArray();
            assertEquals(500, items.length);
            assertEquals("499", items[499].getValue());
            assertEquals(500, root.getAttributeNames().length);
            assertEquals("a0", root.getAttributeNames()[0]);
        }
    }

    @Test
    void resultsTakeTheCalledClass() {
        try (Sub root = new Sub(); NoHandleConstructor other = new NoHandleConstructor()) {
            assertEquals(Sub.class, root.insertNode("a").getClass());
            root.getNode("a").addItem("0");
            assertEquals(Sub[].class, root.getNode("a").getArray().getClass());
            assertEquals(ParseTree.class, other.insertNode("b").getClass());
            assertEquals(ParseTree[].class, other.getNode("b").addItem("x").getClass().arrayType());
        }
    }

    @Test
    void textsCrossAsModifiedUtf8() {
        try (ParseTree root = new ParseTree()) {
            ParseTree node = root.insertNode("t");
            String text = "caf\u00e9 \u20ac \ud83d\ude00";
            node.setValue(text);
            assertEquals(text, node.getValue());
            assertEquals(Runtime.lengthString("\u00e9"), 2);
            // U+0000 arrives as two bytes, so nothing is cut
            node.setValue("a\u0000b");
            assertEquals("a\u0000b", node.getValue());
            assertEquals(4, Runtime.lengthString("a\u0000b"));
            // bytes that are not UTF-8 come back as Latin-1 characters; a zero byte cuts
            assertEquals("\u00ff", Runtime.byteToChar("FF"));
            assertEquals("a", Runtime.leftString("a" + Runtime.byteToChar("C3"), 1));
            assertEquals("a\u00c3", "a" + Runtime.byteToChar("C3"));
        }
    }

    @Test
    void bytesThatAreNotModifiedUtf8ReadAsLatin1(@org.junit.jupiter.api.io.TempDir java.nio.file.Path directory) {
        String file = directory.resolve("bytes.bin").toString();
        String[][] cases = {
            {"41C3A9", "A\u00e9"},                  // valid two-byte sequence
            {"C3", "\u00c3"},                       // truncated sequence
            {"C181", "\u00c1\u0081"},              // overlong two-byte form
            {"E08080", "\u00e0\u0080\u0080"},     // overlong three-byte form
            {"F09F9880", "\u00f0\u009f\u0098\u0080"}, // four-byte UTF-8 is not modified UTF-8
            {"EDA0BDEDB880", "\ud83d\ude00"},       // a surrogate pair, as Java writes it
            {"E282AC", "\u20ac"},
            {"610062", "a"},                          // cut at the first zero byte
        };
        for (String[] c : cases) {
            Runtime.saveBinaryToFile(file, c[0]);
            assertEquals(c[1], Runtime.loadFile(file, -1), c[0]);
        }
    }

    @Test
    void closedAndStaleHandlesRaise() {
        ParseTree root = new ParseTree();
        ParseTree child = root.insertNode("a");
        ParseTree item = child.addItem("0");
        child.close(); // not the owner: only forgets
        assertThrows(org.quarnefold.Exception.class, child::getValue);
        assertEquals("", root.getNode("a").getStringValue());
        root.close();
        root.close();
        assertThrows(org.quarnefold.Exception.class, root::getName);
        org.quarnefold.Exception stale = assertThrows(org.quarnefold.Exception.class, item::getValue);
        assertTrue(stale.getMessage().contains("stale"), stale.getMessage());
    }

    @Test
    void aForgedHandleRaises() {
        try (Sub forged = new Sub(new byte[3]); Sub nothing = new Sub(new byte[8])) {
            assertThrows(org.quarnefold.Exception.class, forged::getName);
            assertThrows(org.quarnefold.Exception.class, nothing::getName);
            assertThrows(org.quarnefold.Exception.class, () -> Runtime.joinStrings(forged, ","));
        }
    }

    @Test
    void nullArgumentsRaise() {
        try (ParseTree root = new ParseTree()) {
            assertThrows(org.quarnefold.Exception.class, () -> root.setValue(null));
            assertThrows(org.quarnefold.Exception.class, () -> root.getNode(null));
            assertThrows(org.quarnefold.Exception.class, () -> root.addItem(null));
        }
    }

    @Test
    void globalVariablesAreSharedAndOwnedByTheProject() {
        GlobalParseTree first = new GlobalParseTree("javaGlobal");
        first.setValue("shared");
        GlobalParseTree second = new GlobalParseTree("javaGlobal");
        assertEquals("shared", second.getValue());
        assertEquals(GlobalParseTree.class, second.insertNode("x").getClass());
        first.close();
        assertEquals("shared", second.getValue());
    }
}

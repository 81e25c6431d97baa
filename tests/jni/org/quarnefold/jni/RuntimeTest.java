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
    void errorsRaiseTheLibraryException() {
        org.quarnefold.Exception e = assertThrows(org.quarnefold.Exception.class, () -> Runtime.mod(1, 0));
        assertFalse(e.getMessage().isEmpty());
        assertThrows(org.quarnefold.Exception.class, () -> Runtime.byteToChar("GG"));
        assertThrows(org.quarnefold.Exception.class, () -> Runtime.lengthString(null));
        e = assertThrows(org.quarnefold.Exception.class, () -> Runtime.throwBNFExecutionError("x"));
        assertTrue(e.getMessage().contains("not built yet"), e.getMessage());
        try (ParseTree closed = new ParseTree()) {
            closed.close();
            assertThrows(org.quarnefold.Exception.class, () -> Runtime.joinStrings(closed, ";"));
        }
    }

    @Test
    void thisTreeIsTheProjectOutsideARun() {
        assertEquals("project", Runtime.getThisTree().getName());
    }
}

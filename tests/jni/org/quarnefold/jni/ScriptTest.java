package org.quarnefold.jni;

import static org.junit.jupiter.api.Assertions.*;

import org.junit.jupiter.api.Test;

class ScriptTest {
    @Test
    void commonScriptRunsOnTheGivenTree() {
        try (CompiledCommonScript script = new CompiledCommonScript(); ParseTree tree = new ParseTree()) {
            org.quarnefold.Exception missing = assertThrows(org.quarnefold.Exception.class, () -> script.execute(tree));
            assertEquals("the common script is missing; specify it before an execution", missing.getMessage());
            script.buildFromString("insert this.x = \"1\";");
            script.execute(tree);
            assertEquals("1", tree.getNode("x").getValue());
            assertEquals("project", Runtime.getThisTree().getName());
            assertThrows(org.quarnefold.Exception.class, () -> script.execute(null));
            assertThrows(org.quarnefold.Exception.class, () -> script.buildFromString("this.x = ;"));
            missing = assertThrows(org.quarnefold.Exception.class, () -> script.execute(tree));
            assertTrue(missing.getMessage().startsWith("the common script is missing"));
            script.buildFromString("exit 3;");
            assertThrows(org.quarnefold.Exception.class, () -> script.execute(tree));
        }
    }

    static class Counting extends EXECUTE_FUNCTION {
        int runs;

        @Override
        public void run() {
            runs++;
            Runtime.getThisTree().insertNode("ranFromJava").setValue("yes");
        }
    }

    @Test
    void javaCallbackStandsInForTheLeaderScript() {
        try (Counting callback = new Counting()) {
            assertEquals(0, Runtime.entryPoint(new String[] {"quarnefold", "-nologo"}, callback));
            assertEquals(1, callback.runs);
            Runtime.registerScript("javaScript", callback);
        }
        Runtime.registerScript("javaScript", null); // forgotten, and a null script is allowed
        assertThrows(org.quarnefold.Exception.class, () -> Runtime.entryPoint(null, null));
    }

    @Test
    void callbackExceptionReachesTheCaller() {
        IllegalStateException thrown = new IllegalStateException("from Java");
        try (EXECUTE_FUNCTION failing = new EXECUTE_FUNCTION() {
                @Override
                public void run() {
                    throw thrown;
                }
            }) {
            assertSame(thrown, assertThrows(IllegalStateException.class,
                    () -> Runtime.entryPoint(new String[] {"quarnefold", "-nologo"}, failing)));
        }
    }

    @Test
    void runWithoutOverrideRaises() {
        try (EXECUTE_FUNCTION plain = new EXECUTE_FUNCTION();
             EXECUTE_FUNCTION callsSuper = new EXECUTE_FUNCTION() {
                 @Override
                 public void run() {
                     super.run();
                 }
             }) {
            assertThrows(org.quarnefold.Exception.class, plain::run);
            assertThrows(org.quarnefold.Exception.class,
                    () -> Runtime.entryPoint(new String[] {"quarnefold", "-nologo"}, callsSuper));
        }
    }

    @Test
    void javaClausesCannotRun() {
        try (EXECUTE_CLAUSE clause = new EXECUTE_CLAUSE()) {
            org.quarnefold.Exception e = assertThrows(org.quarnefold.Exception.class, () -> clause.run((BNFRuntimeEnvironment) null));
            assertEquals("JNIEXECUTE_CLAUSE::run() not handled yet", e.getMessage());
        }
        try (EXECUTE_CLAUSE ignore = new EXECUTE_CLAUSE();
                BNFRuntimeEnvironment environment = new BNFRuntimeEnvironment(ignore, 1, false)) {
            org.quarnefold.Exception e = assertThrows(org.quarnefold.Exception.class, () -> ignore.run(environment));
            assertEquals("JNIEXECUTE_CLAUSE::run() not handled yet", e.getMessage());
        }
    }

    @Test
    void templateScriptGeneratesKeepingProtectedAreas() throws java.io.IOException {
        try (CompiledTemplateScript script = new CompiledTemplateScript(); ParseTree tree = new ParseTree()) {
            org.quarnefold.Exception missing =
                    assertThrows(org.quarnefold.Exception.class, () -> script.generateString(tree, ""));
            assertEquals("the template-based script is missing; specify it before an execution",
                    missing.getMessage());
            tree.insertNode("name").setValue("Point");
            script.buildFromString("class @this.name@ {\n@setProtectedArea(\"body\");@}\n");
            String plain = script.generateString(tree, "");
            assertTrue(plain.startsWith("class Point {\n"), plain);
            String edited = plain.replace("//##protect##\"body\"\r\n", "//##protect##\"body\"\r\nint x;\n");
            assertNotEquals(plain, edited, "the marker is where the test expects it");
            tree.getNode("name").setValue("Pair");
            String again = script.generateString(tree, edited);
            assertTrue(again.startsWith("class Pair {\n"), again);
            assertTrue(again.contains("int x;\n"), again);

            java.nio.file.Path file = java.nio.file.Files.createTempFile("generated", ".txt");
            try {
                script.generate(tree, file.toString());
                assertEquals(again.replace("int x;\n", ""), java.nio.file.Files.readString(file));
                java.nio.file.Files.writeString(file, "top\n//##markup##\"m\"\nbottom\n");
                script.buildFromString("[@this.name@]");
                script.expand(tree, file.toString());
                String expanded = java.nio.file.Files.readString(file);
                assertTrue(expanded.contains("[Pair]"), expanded);
                assertTrue(expanded.startsWith("top\n") && expanded.endsWith("bottom\n"), expanded);
            } finally {
                java.nio.file.Files.deleteIfExists(file);
            }
            assertThrows(org.quarnefold.Exception.class, () -> script.buildFromString("@if (@"));
            assertThrows(org.quarnefold.Exception.class, () -> script.generateString(tree, ""));
            assertEquals("project", Runtime.getThisTree().getName());
        }
    }

    @Test
    void aNodeDeletedByAScriptGoesStale() {
        try (CompiledCommonScript script = new CompiledCommonScript(); ParseTree tree = new ParseTree()) {
            ParseTree child = tree.insertNode("child");
            ParseTree leaf = child.insertNode("leaf");
            leaf.setValue("here");
            script.buildFromString("local empty; setall this.child = empty;");
            script.execute(tree);
            assertNull(child.getNode("leaf"));
            assertThrows(org.quarnefold.Exception.class, leaf::getValue);
            assertThrows(org.quarnefold.Exception.class, () -> Runtime.joinStrings(leaf, ","));
        }
    }

    @Test
    void entryPointAnswersTheExitCodeAndNeverRaisesForAFailedRun() {
        Runtime.createVirtualFile("exits.qfs", "exit 7;");
        Runtime.createVirtualFile("fails.qfs", "traceLine(undefinedFunction());");
        assertEquals(7, Runtime.entryPoint(new String[] {"quarnefold", "-nologo", "-script", "exits.qfs"}, null));
        assertEquals(-1, Runtime.entryPoint(new String[] {"quarnefold", "-nologo", "-script", "fails.qfs"}, null));
        // element 0 stands for the program name and is not read as an option
        assertEquals(7, Runtime.entryPoint(new String[] {"-unknownOption", "-nologo", "-script", "exits.qfs"}, null));
        assertThrows(org.quarnefold.Exception.class,
                () -> Runtime.entryPoint(new String[] {"quarnefold", null}, null));
    }

    @Test
    void aRunningCallbackCannotCloseItself() {
        try (EXECUTE_FUNCTION closesItself = new EXECUTE_FUNCTION() {
                @Override
                public void run() {
                    close();
                }
            }) {
            assertThrows(org.quarnefold.Exception.class,
                    () -> Runtime.entryPoint(new String[] {"quarnefold", "-nologo"}, closesItself));
            assertNotNull(closesItself.cppInstance_, "a refused close keeps the handle");
        }
    }
}

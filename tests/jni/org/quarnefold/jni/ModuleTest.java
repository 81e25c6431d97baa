package org.quarnefold.jni;

import static org.junit.jupiter.api.Assertions.*;

import org.junit.jupiter.api.Test;

/**
 * A module written in C++ and built with g++, loaded by the library inside the virtual machine: the exceptions
 * that cross its frames reach the script, and those it does not catch reach Java.
 */
class ModuleTest {
    private static final String ATTEMPTS = "#use cppmod\n"
            + "function attempt(w) {\n"
            + "    try { insert this.out = this.out + w + \": \" + cppmod::raise(w) + \"|\"; }\n"
            + "    catch (e) { insert this.out = this.out + w + \" -> \" + leftString(e, findString(e, \"\\r\\n\")) + \"|\"; }\n"
            + "}\n"
            + "attempt(\"runtime_error\");\n"
            + "attempt(\"string\");\n"
            + "attempt(\"struct\");\n"
            + "attempt(\"rethrow\");\n"
            + "attempt(\"rethrowcall\");\n"
            + "attempt(\"caught\");\n"
            + "attempt(\"caughtstruct\");\n";

    @Test
    void exceptionsCrossTheModuleFrames() {
        try (CompiledCommonScript script = new CompiledCommonScript(); ParseTree tree = new ParseTree()) {
            script.buildFromString(ATTEMPTS);
            script.execute(tree);
            assertEquals("runtime_error -> a runtime_error of the module|"
                    + "string -> an ellipsis exception has occurred in cppmodqf.dll, function raise|"
                    + "struct -> an ellipsis exception has occurred in cppmodqf.dll, function raise|"
                    + "rethrow -> raised through the table|"
                    + "rethrowcall -> Quarnefold's function 'lengthString' doesn't require two parameters|"
                    + "caught: caught: raised and caught|"
                    + "caughtstruct: 3|", tree.getNode("out").getValue());
        }
    }

    @Test
    void anUncaughtOneReachesJava() {
        String[][] cases = {
            {"runtime_error", "a runtime_error of the module"},
            {"struct", "an ellipsis exception has occurred in cppmodqf.dll, function raise"},
            {"rethrow", "raised through the table"},
        };
        for (String[] c : cases) {
            try (CompiledCommonScript script = new CompiledCommonScript(); ParseTree tree = new ParseTree()) {
                script.buildFromString("#use cppmod\ncppmod::raise(\"" + c[0] + "\");\n");
                org.quarnefold.Exception e = assertThrows(org.quarnefold.Exception.class, () -> script.execute(tree));
                assertTrue(e.getMessage().startsWith(c[1]), c[0] + ": " + e.getMessage());
            }
        }
    }
}

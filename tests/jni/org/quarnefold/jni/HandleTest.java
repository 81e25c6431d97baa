package org.quarnefold.jni;

import static org.junit.jupiter.api.Assertions.*;

import org.junit.jupiter.api.Test;

/**
 * No order of public calls reaches freed memory: an object closed while others still use it lives on until they
 * go, and a handle that is stale, or copied into another object, is refused with org.quarnefold.Exception.
 */
class HandleTest {
    /** A subclass that takes over another script's handle. */
    static class CopiedScript extends CompiledCommonScript {
        CopiedScript(CompiledCommonScript other) {
            cppInstance_ = other.cppInstance_;
        }
    }

    static class CopiedEnvironment extends BNFRuntimeEnvironment {
        CopiedEnvironment(BNFRuntimeEnvironment other) {
            super(null, 1, false);
            cppInstance_ = other.cppInstance_;
        }
    }

    @Test
    void anEnvironmentClosedBeforeItsGuardsLivesUntilTheyGo() {
        try (EXECUTE_CLAUSE clause = new EXECUTE_CLAUSE()) {
            BNFRuntimeEnvironment environment = new BNFRuntimeEnvironment(null, 5, true);
            BNFRuntimeIgnore ignore = new BNFRuntimeIgnore(environment, 1, clause);
            BNFRuntimeTransformationMode copy = new BNFRuntimeTransformationMode(environment, false);
            BNFRuntimeIgnore saved = new BNFRuntimeIgnore(environment, 2, null);
            environment.pushIgnoreMode(saved, 3, clause);
            environment.close();
            assertThrows(org.quarnefold.Exception.class, environment::implicitCopy);
            clause.close(); // the environment still holds it as its ignore clause
            saved.close();
            copy.close();
            ignore.close();
            assertThrows(org.quarnefold.Exception.class, () -> new BNFRuntimeIgnore(environment, 1, null));
        }
    }

    /** Cuts the input and leaves the cut open when its run ends. */
    static class CuttingParser extends EXECUTE_FUNCTION {
        BNFRuntimeResizeInput cut;
        String read;

        @Override
        public void run() {
            cut = new BNFRuntimeResizeInput(2);
            read = Runtime.readChars(2);
        }
    }

    @Test
    void aCutOfTheInputLeftOpenEndsWithItsParse() throws java.io.IOException {
        java.nio.file.Path input = java.nio.file.Files.createTempFile("input", ".txt");
        try (ParseTree tree = new ParseTree(); CuttingParser parser = new CuttingParser()) {
            java.nio.file.Files.writeString(input, "abcdef");
            Runtime.parseAsBNF(parser, tree, input.toString());
            assertEquals("ab", parser.read);
            parser.cut.close(); // its input is gone: nothing is left to give back
            Runtime.parseAsBNF(parser, tree, input.toString());
            parser.cut.close();
        } finally {
            java.nio.file.Files.deleteIfExists(input);
        }
    }

    @Test
    void aCopiedHandleIsRefused() {
        CompiledCommonScript original = new CompiledCommonScript();
        CopiedScript copy = new CopiedScript(original);
        try (ParseTree tree = new ParseTree()) {
            original.buildFromString("insert this.ran = \"yes\";");
            org.quarnefold.Exception refused =
                    assertThrows(org.quarnefold.Exception.class, () -> copy.execute(tree));
            assertTrue(refused.getMessage().contains("copied"), refused.getMessage());
            original.execute(tree);
            assertEquals("yes", tree.getNode("ran").getValue());
            assertThrows(org.quarnefold.Exception.class, copy::close);
            original.close();
            // once the original is gone the copy is stale
            assertThrows(org.quarnefold.Exception.class, () -> copy.execute(tree));
            assertThrows(org.quarnefold.Exception.class, copy::close);
        }

        BNFRuntimeEnvironment environment = new BNFRuntimeEnvironment(null, 5, true);
        CopiedEnvironment other = new CopiedEnvironment(environment);
        assertThrows(org.quarnefold.Exception.class, () -> new BNFRuntimeTransformationMode(other, true));
        assertThrows(org.quarnefold.Exception.class, other::close);
        environment.close();
        assertThrows(org.quarnefold.Exception.class, other::implicitCopy);
    }

    @Test
    void aHandleOfAnotherClassIsRefused() {
        try (CompiledTemplateScript template = new CompiledTemplateScript()) {
            CompiledCommonScript common = new CompiledCommonScript();
            byte[] own = common.cppInstance_;
            common.cppInstance_ = template.cppInstance_;
            assertThrows(org.quarnefold.Exception.class, () -> common.buildFromString("traceLine(1);"));
            common.cppInstance_ = own;
            common.close();
        }
    }
}

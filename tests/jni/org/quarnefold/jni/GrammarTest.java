package org.quarnefold.jni;

import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;

class GrammarTest {
    static final String LIST_GRAMMAR = "list ::= #ignore(C++) '[' [item [',' item]*]? ']';\n"
            + "item ::= #readIdentifier:name => { pushItem this.items = name; };\n";

    @Test
    void bnfScriptParsesTextsAndFilesIntoTheTree() throws java.io.IOException {
        try (CompiledBNFScript parser = new CompiledBNFScript(); ParseTree tree = new ParseTree()) {
            org.quarnefold.Exception missing =
                    assertThrows(org.quarnefold.Exception.class, () -> parser.parseString(tree, "[a]"));
            assertEquals("the BNF parse script is missing; specify it before an execution", missing.getMessage());
            Path grammar = Files.createTempFile("list", ".qfp");
            try {
                Files.writeString(grammar, LIST_GRAMMAR);
                parser.buildFromFile(grammar.toString());
            } finally {
                Files.deleteIfExists(grammar);
            }
            parser.parseString(tree, "[ alpha, beta ]");
            ParseTree[] items = tree.getNode("items").getArray();
            assertEquals(2, items.length);
            assertEquals("alpha", items[0].getValue());
            assertEquals("beta", items[1].getValue());

            Path input = Files.createTempFile("list", ".txt");
            try {
                Files.writeString(input, "[gamma]");
                parser.parse(tree, input.toString());
                assertEquals(3, tree.getNode("items").getArray().length);
            } finally {
                Files.deleteIfExists(input);
            }
            assertThrows(org.quarnefold.Exception.class, () -> parser.buildFromString("list ::= '[' ;;"));
            assertThrows(org.quarnefold.Exception.class, () -> parser.parseString(tree, "[a]"));
        }
    }

    @Test
    void translationScriptRewritesText() {
        try (CompiledTranslationScript translator = new CompiledTranslationScript();
                ParseTree tree = new ParseTree()) {
            org.quarnefold.Exception missing =
                    assertThrows(org.quarnefold.Exception.class, () -> translator.translateString(tree, "a"));
            assertEquals("the translation script is missing; specify it before an execution",
                    missing.getMessage());
            translator.buildFromString(
                    "words ::= [#readIdentifier:w => { writeText(\"<<\" + w + \">>\"); } | ' ' => { writeText(\" \"); }]*;\n");
            assertEquals("<<one>> <<two>>", translator.translateString(tree, "one two"));
        }
    }

    @Test
    void runtimeEnvironmentScopesRestoreWhatTheyFound() {
        try (BNFRuntimeEnvironment environment = new BNFRuntimeEnvironment(null, 4, true)) {
            assertTrue(environment.implicitCopy());
            try (BNFRuntimeTransformationMode off = new BNFRuntimeTransformationMode(environment, false)) {
                assertFalse(environment.implicitCopy());
                try (BNFRuntimeTransformationMode on = new BNFRuntimeTransformationMode(environment, true)) {
                    assertTrue(environment.implicitCopy());
                }
                assertFalse(environment.implicitCopy());
            }
            assertTrue(environment.implicitCopy());

            // outside a parse there is no input to skip or cut, nor output to write to
            assertThrows(org.quarnefold.Exception.class, environment::skipEmptyChars);
            assertThrows(org.quarnefold.Exception.class, () -> environment.writeBinaryData((byte) 'x'));
            assertThrows(org.quarnefold.Exception.class, () -> new BNFRuntimeResizeInput(2));

            try (BNFClauseScope scope = new BNFClauseScope()) {
                assertNull(scope.getNode("nowhere"));
                ParseTree local = scope.getOrCreateLocalNode("made");
                local.setValue("here");
                assertEquals("here", scope.getNode("made").getValue());
            }

            environment.activateMatchingAreas();
            assertThrows(org.quarnefold.Exception.class,
                    () -> new BNFRuntimeClauseMatchingAreaValidator("rule", environment));
            try (ParseTree tree = new ParseTree()) {
                environment.storeMatchingAreas(tree);
                assertThrows(org.quarnefold.Exception.class, () -> environment.storeMatchingAreas(null));
            }
        }
    }

    @Test
    void aJavaParserReadsTheInputThatParseAsBNFOpens() throws java.io.IOException {
        Path input = Files.createTempFile("input", ".txt");
        try (ParseTree tree = new ParseTree();
                EXECUTE_FUNCTION reader = new EXECUTE_FUNCTION() {
                    @Override
                    public void run() {
                        Runtime.getThisTree().insertNode("first").setValue(Runtime.readChars(3));
                        Runtime.throwBNFExecutionError("end");
                    }
                }) {
            Files.writeString(input, "abc;def");
            // the Java exception itself reaches the caller, as the parser threw it
            org.quarnefold.Exception failure = assertThrows(org.quarnefold.Exception.class,
                    () -> Runtime.parseAsBNF(reader, tree, input.toString()));
            assertEquals("abc", tree.getNode("first").getValue());
            assertTrue(failure.getMessage().contains("the BNF token 'end' doesn't match ';'"), failure.getMessage());
            // outside a parse there is no input
            assertThrows(org.quarnefold.Exception.class, () -> Runtime.throwBNFExecutionError("x"));
            assertThrows(org.quarnefold.Exception.class, () -> Runtime.parseAsBNF(null, tree, input.toString()));
        } finally {
            Files.deleteIfExists(input);
        }
    }

    /** A parser written by hand in Java, as a translation of a grammar to Java would be. */
    static class WordListParser extends EXECUTE_FUNCTION {
        static final int IGNORE_BLANKS = 5;

        @Override
        public void run() {
            try (BNFRuntimeEnvironment environment = new BNFRuntimeEnvironment(null, IGNORE_BLANKS, false)) {
                environment.addClauseSignature("words");
                environment.activateMatchingAreas();
                try (BNFRuntimeClauseMatchingAreaValidator area =
                                new BNFRuntimeClauseMatchingAreaValidator("words", environment);
                        BNFClauseScope scope = new BNFClauseScope()) {
                    ParseTree count = scope.getOrCreateLocalNode("count");
                    count.setValue("0");
                    for (;;) {
                        environment.skipEmptyChars();
                        String word = Runtime.readIdentifier();
                        if (word.isEmpty()) break;
                        Runtime.getThisTree().addItem(word).setValue(word);
                        count.setValue(String.valueOf(Integer.parseInt(count.getValue()) + 1));
                    }
                    Runtime.getThisTree().insertNode("count").setValue(count.getValue());
                    area.validate();
                }
                environment.storeMatchingAreas(Runtime.getThisTree());
            }
        }
    }

    @Test
    void aParserDrivenThroughTheRuntimeClasses() throws java.io.IOException {
        Path input = Files.createTempFile("words", ".txt");
        try (ParseTree tree = new ParseTree(); WordListParser parser = new WordListParser()) {
            Files.writeString(input, "  one two\n three ");
            Runtime.parseAsBNF(parser, tree, input.toString());
            assertEquals("3", tree.getNode("count").getValue());
            assertEquals(3, tree.getArray().length);
            assertEquals("three", tree.getArray()[2].getValue());
            ParseTree areas = tree.getNode("areas");
            assertNotNull(areas, "the matching areas are stored under the tree");
        } finally {
            Files.deleteIfExists(input);
        }
    }
}

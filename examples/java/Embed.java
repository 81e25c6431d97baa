import org.quarnefold.jni.CompiledCommonScript;
import org.quarnefold.jni.CompiledTemplateScript;
import org.quarnefold.jni.ParseTree;
import org.quarnefold.jni.Runtime;

/** A Java program that builds a tree, runs a script on it and generates text from it. */
public class Embed {
    public static void main(String[] args) {
        try (ParseTree tree = new ParseTree();
             CompiledCommonScript script = new CompiledCommonScript();
             CompiledTemplateScript template = new CompiledTemplateScript()) {
            // The tree is filled from Java...
            tree.insertNode("name").setValue("Invoice");
            tree.insertNode("fields").addItem("number").setValue("int");
            tree.getNode("fields").addItem("total").setValue("double");

            // ...completed by a script...
            script.buildFromString("insert this.fields[\"date\"] = \"std::string\";");
            script.execute(tree);

            // ...and turned into text by a template.
            template.buildFromString("struct @this.name@ {\n"
                + "@foreach f in this.fields {\n"
                + "@    @f@ @key(f)@;\n"
                + "@}\n"
                + "@};\n");
            System.out.print(template.generateString(tree, ""));

            // The built-ins can be called directly, too.
            System.out.println(Runtime.toUpperString(tree.getNode("name").getValue()));

            // An error in a script reaches Java as an exception.
            script.buildFromString("error(\"no such field\");");
            script.execute(tree);
        } catch (org.quarnefold.Exception e) {
            System.out.println("caught: " + e.getMessage().lines().findFirst().orElse(""));
        }
    }
}

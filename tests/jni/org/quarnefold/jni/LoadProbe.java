package org.quarnefold.jni;

/** Touches the library in a fresh virtual machine and prints how loading ended. */
public final class LoadProbe {
    private LoadProbe() {}

    public static void main(String[] arguments) {
        try (ParseTree tree = new ParseTree()) {
            System.out.println("loaded");
        } catch (UnsatisfiedLinkError e) {
            System.out.println(e.getMessage());
        }
    }
}

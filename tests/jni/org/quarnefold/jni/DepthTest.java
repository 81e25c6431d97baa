package org.quarnefold.jni;

import static org.junit.jupiter.api.Assertions.*;

import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.Test;

class DepthTest {
    private static final String DOWN = "function down(n) { if $0 < n$ down($n - 1$); }\n";

    /** Runs the script on a thread of that stack size; answers what it threw, or null. */
    private static Throwable runOnThread(String script, long stackSize) throws InterruptedException {
        AtomicReference<Throwable> failure = new AtomicReference<>();
        Thread thread = new Thread(null, () -> {
            try (CompiledCommonScript compiled = new CompiledCommonScript(); ParseTree tree = new ParseTree()) {
                compiled.buildFromString(script);
                compiled.execute(tree);
            } catch (Throwable t) {
                failure.set(t);
            }
        }, "depth", stackSize);
        thread.start();
        thread.join();
        return failure.get();
    }

    @Test
    void aThousandNestedCallsFitADefaultThread() throws InterruptedException {
        // sanitized frames are several times larger: there only the refusal below holds
        if (!Boolean.getBoolean("quarnefold.sanitized")) assertNull(runOnThread(DOWN + "down(999);", 0));
        Throwable tooDeep = runOnThread(DOWN + "down(5000);", 0);
        assertInstanceOf(org.quarnefold.Exception.class, tooDeep);
        assertTrue(tooDeep.getMessage().contains("stack overflow"), tooDeep.getMessage());
    }

    @Test
    void runawayRecursionOnASmallStackRaises() throws InterruptedException {
        Throwable failure = runOnThread("function loop(n) { loop(n); }\nloop(1);", 256 * 1024);
        assertInstanceOf(org.quarnefold.Exception.class, failure);
    }
}

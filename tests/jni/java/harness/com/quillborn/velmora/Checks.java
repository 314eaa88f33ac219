// A minimal check runner for the JVM test programs: named checks, failures
// described, and a closing "N passed, N failed" line; the exit code is 1 on any
// failure. The core runs in a temporary data folder removed at the end.
package com.quillborn.velmora;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.Objects;
import java.util.stream.Stream;

public final class Checks {
    private int passed = 0;
    private int failed = 0;
    private final Path dataDir;

    public Checks() throws IOException {
        dataDir = Files.createTempDirectory("velmora-jni-");
    }

    public void startCore() {
        String data = dataDir.toString() + "/";
        isTrue("the core starts", CoreHarness.start(System.getProperty("velmora.content"), data));
    }

    public void isTrue(String what, boolean condition) {
        if (condition) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what);
        }
    }

    public void equal(String what, Object expected, Object actual) {
        if (Objects.equals(expected, actual)) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what + "\n  expected: " + expected + "\n  actual:   " + actual);
        }
    }

    // Stops the core, removes the data folder, prints the tally and exits.
    public void finish() throws IOException {
        CoreHarness.stop();
        try (Stream<Path> paths = Files.walk(dataDir)) {
            paths.sorted(Comparator.reverseOrder()).forEach(path -> path.toFile().delete());
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}

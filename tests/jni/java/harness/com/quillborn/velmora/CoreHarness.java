// The test library's own natives: start the core headless on this thread, step
// it, call the host wrappers and read back the core's state. Loading the library
// runs its JNI_OnLoad, which binds whatever JNIHelper is on the class path.
package com.quillborn.velmora;

public final class CoreHarness {
    static {
        System.load(System.getProperty("velmora.library"));
    }

    private CoreHarness() {}

    public static native boolean start(String contentDir, String dataDir);
    public static native void stop();
    public static native void stepFrames(int count);
    // One touch that begins and ends at (x, y) in design units.
    public static native void tap(float x, float y);
    public static native String runningScene();
    public static native String setting(String key);
    public static native int flushCount();
    public static native int coreValue(String name);
    public static native String messageBoxes();
    public static native String callHost(String method, String a, String b, int n);
    public static native String callHostOnNewThread(String method, String a, String b, int n);
    // The local references the calls left behind; -1 when they cannot be counted.
    public static native long callHostRepeatedly(int rounds);
}

// An older or broken host: only trackEventDDNA and rateApp as the core expects
// them, getCountryCode and share with other signatures, everything else absent,
// the screen reader bridge's optional methods too.
package com.quillborn.velmora;

import java.util.ArrayList;
import java.util.List;

public final class JNIHelper {
    public static final List<String> calls = new ArrayList<>();

    private JNIHelper() {}

    public static void trackEventDDNA(String name, String params) {
        calls.add("trackEventDDNA(" + name + ", " + params + ")");
    }
    public static void rateApp() { calls.add("rateApp()"); }
    public static int getCountryCode() { calls.add("getCountryCode()"); return 47; }
    public static void share(int text) { calls.add("share(" + text + ")"); }

    public static native void handleGameParameterChanged(String point, String params);
    public static native void handleDDNAImageMessageAction(String action);
    public static native void handleDDNADeepLink(String link);
    public static native void handleDDNATextMessage(String title, String message);
    public static native void handlePromptConsent();
    public static native void handleScreenReaderChanged(boolean on);
    public static native void handleAccessibilityAction(int action, int nodeId);
}

// The test host: every static method the core calls records its call as
// "name(arg, arg)" and answers what the test set; the natives are the
// library's exported callbacks. The screen reader bridge's optional methods
// keep what they are given apart, in trees and announcements.
package com.quillborn.velmora;

import java.util.ArrayList;
import java.util.List;

public final class JNIHelper {
    public static final List<String> calls = new ArrayList<>();
    public static int platform = 0;
    public static String countryCode = "";
    // The method that throws (after recording) on its next call, or null.
    public static String throwFrom = null;
    // Counting only, for the long runs.
    public static boolean quiet = false;
    public static long callCount = 0;

    private JNIHelper() {}

    private static void record(String method, Object... args) {
        ++callCount;
        if (!quiet) {
            StringBuilder text = new StringBuilder(method).append('(');
            for (int i = 0; i < args.length; ++i) {
                text.append(i == 0 ? "" : ", ").append(args[i]);
            }
            calls.add(text.append(')').toString());
        }
        if (method.equals(throwFrom)) {
            throwFrom = null;
            throw new IllegalStateException("host failure in " + method);
        }
    }

    public static int getPlatform() { record("getPlatform"); return platform; }
    public static String getCountryCode() { record("getCountryCode"); return countryCode; }
    public static void trackEventDDNA(String name, String params) { record("trackEventDDNA", name, params); }
    public static void trackEvent(String name, String params) { record("trackEvent", name, params); }
    public static void engagementWithDecisionPoint(String point, String params) {
        record("engagementWithDecisionPoint", point, params);
    }
    public static void kochavaEvent(String name) { record("kochavaEvent", name); }
    public static void rateApp() { record("rateApp"); }
    public static void moreApps() { record("moreApps"); }
    public static void inviteFriends() { record("inviteFriends"); }
    public static void share(String text) { record("share", text); }
    public static void shareEmail() { record("shareEmail"); }
    public static void shareSMS() { record("shareSMS"); }
    public static void shareFacebook() { record("shareFacebook"); }
    public static void sendFeedback(String text) { record("sendFeedback", text); }
    public static void notifyConsent(int value) { record("notifyConsent", value); }
    public static void requestUserData() { record("requestUserData"); }

    public static final List<String> trees = new ArrayList<>();
    public static final List<String> announcements = new ArrayList<>();
    public static boolean reducedMotion = false;
    public static void onAccessibilityTree(String json) { trees.add(json); }
    public static void announceForAccessibility(String text) { announcements.add(text); }
    public static boolean prefersReducedMotion() { return reducedMotion; }

    public static native void handleGameParameterChanged(String point, String params);
    public static native void handleDDNAImageMessageAction(String action);
    public static native void handleDDNADeepLink(String link);
    public static native void handleDDNATextMessage(String title, String message);
    public static native void handlePromptConsent();
    public static native void handleScreenReaderChanged(boolean on);
    public static native void handleAccessibilityAction(int action, int nodeId);
}

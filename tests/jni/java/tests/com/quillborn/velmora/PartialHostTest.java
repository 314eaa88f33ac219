// A host class without most methods, and with two of another signature: the
// core starts, every wrapper without its method does nothing and answers 0 or
// "", the ones present are still called, and the callbacks still work.
package com.quillborn.velmora;

import java.util.List;

public final class PartialHostTest {
    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        checks.startCore();
        checks.equal("a missing getPlatform answers 0", 0, CoreHarness.coreValue("os"));

        String[] methods = {"getPlatform", "getCountryCode", "trackEvent", "engagementWithDecisionPoint",
                            "kochavaEvent", "moreApps", "inviteFriends", "share", "shareEmail",
                            "shareSMS", "shareFacebook", "sendFeedback", "notifyConsent", "requestUserData"};
        JNIHelper.calls.clear();
        for (String method : methods) {
            String result = CoreHarness.callHost(method, "a", "b", 1);
            checks.equal(method + " without its method answers the default",
                         method.equals("getPlatform") ? "0" : "", result);
        }
        checks.equal("only the methods present are called", List.of("trackEventDDNA(share, )"), JNIHelper.calls);

        JNIHelper.calls.clear();
        JNIHelper.handleDDNAImageMessageAction("rateApp");
        checks.equal("callbacks still reach the host's methods",
                     List.of("trackEventDDNA(rateTheApp, )", "rateApp()"), JNIHelper.calls);
        JNIHelper.handleDDNATextMessage("T", "M");
        checks.equal("and their handlers", "T|M\n", CoreHarness.messageBoxes());

        // Without onAccessibilityTree and announceForAccessibility the bridge's
        // callbacks change nothing: the story reads on as it would.
        CoreHarness.stepFrames(300);
        JNIHelper.handleScreenReaderChanged(true);
        JNIHelper.handleAccessibilityAction(0, 1);
        JNIHelper.handleAccessibilityAction(1, 0);
        CoreHarness.tap(400, 700);
        CoreHarness.stepFrames(60);
        checks.equal("a host without the bridge still reads", "ChatScene:lantern_path", CoreHarness.runningScene());
        checks.equal("no motion preference without prefersReducedMotion", 0, CoreHarness.coreValue("reducedMotion"));
        JNIHelper.handleScreenReaderChanged(false);
        checks.finish();
    }
}

// No host class on the class path at all: loading the library succeeds, the
// core starts, and every wrapper does nothing and answers 0 or "".
package com.quillborn.velmora;

public final class NoHostTest {
    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        checks.startCore();
        checks.equal("platform without a host", 0, CoreHarness.coreValue("os"));
        String[] methods = {"getCountryCode", "trackEventDDNA", "rateApp", "share", "notifyConsent"};
        for (String method : methods) {
            checks.equal(method + " without a host", "", CoreHarness.callHost(method, "a", "b", 1));
        }
        CoreHarness.stepFrames(60);
        checks.equal("the splash screen runs", "SplashScene", CoreHarness.runningScene());
        checks.finish();
    }
}

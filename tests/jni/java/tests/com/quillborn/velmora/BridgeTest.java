// The core against a full test host in a real JVM: every wrapper reaches its
// Java method with its arguments and result, every exported callback reaches its
// handler, exceptions thrown by the host stay in the host, a thread the VM has
// not seen is attached, and long runs of calls release their local references.
package com.quillborn.velmora;

import java.util.List;

public final class BridgeTest {
    private static final String WIDE_TEXT = "Read \uD83C\uDFEE the L\u00e4ntern \u2014 \u6587";

    public static void main(String[] args) throws Exception {
        Checks checks = new Checks();
        JNIHelper.platform = 7;
        checks.startCore();
        checks.equal("start-up asks the host for its platform", 7, CoreHarness.coreValue("os"));

        wrappers(checks);
        hostExceptions(checks);
        attachedThread(checks);
        screenReader(checks);
        callbacks(checks);
        manyCalls(checks);
        checks.finish();
    }

    private static List<String> callsOf(Runnable action) {
        JNIHelper.calls.clear();
        action.run();
        return List.copyOf(JNIHelper.calls);
    }

    private static void wrappers(Checks checks) {
        // method, first text, second text, int, calls the host receives
        Object[][] cases = {
            {"trackEventDDNA", "storyStarted", "{\"storyName\":\"lantern_path\"}", 0,
             List.of("trackEventDDNA(storyStarted, {\"storyName\":\"lantern_path\"})")},
            {"trackEvent", "e", "", 0, List.of("trackEvent(e, )")},
            {"engagementWithDecisionPoint", "Lobby", "", 0, List.of("engagementWithDecisionPoint(Lobby, )")},
            {"kochavaEvent", "Story Started", "", 0, List.of("kochavaEvent(Story Started)")},
            {"rateApp", "", "", 0, List.of("trackEventDDNA(rateTheApp, )", "rateApp()")},
            {"moreApps", "", "", 0, List.of("moreApps()")},
            {"inviteFriends", "", "", 0, List.of("inviteFriends()")},
            {"share", WIDE_TEXT, "", 0, List.of("trackEventDDNA(share, )", "share(" + WIDE_TEXT + ")")},
            {"share", "", "", 0, List.of("trackEventDDNA(share, )", "share()")},
            {"shareEmail", "", "", 0, List.of("shareEmail()")},
            {"shareSMS", "", "", 0, List.of("shareSMS()")},
            {"shareFacebook", "", "", 0, List.of("shareFacebook()")},
            {"sendFeedback", "", "", 0, List.of("sendFeedback(YES)")},
            {"notifyConsent", "", "", 1, List.of("notifyConsent(1)")},
            {"notifyConsent", "", "", 0, List.of("notifyConsent(0)")},
            {"requestUserData", "", "", 0, List.of("requestUserData()")},
        };
        for (Object[] c : cases) {
            String method = (String) c[0];
            List<String> calls = callsOf(() ->
                CoreHarness.callHost(method, (String) c[1], (String) c[2], (Integer) c[3]));
            checks.equal(method + " reaches the host", c[4], calls);
        }

        JNIHelper.platform = 42;
        checks.equal("getPlatform answers the host's int", "42", CoreHarness.callHost("getPlatform", "", "", 0));
        JNIHelper.countryCode = "NO";
        checks.equal("getCountryCode answers the host's text", "NO",
                     CoreHarness.callHost("getCountryCode", "", "", 0));
        JNIHelper.countryCode = "\uD83C\uDDF3\uD83C\uDDF4";
        checks.equal("characters beyond U+FFFF survive the round trip", "\uD83C\uDDF3\uD83C\uDDF4",
                     CoreHarness.callHost("getCountryCode", "", "", 0));
        JNIHelper.countryCode = null;
        checks.equal("a null country code is empty text", "", CoreHarness.callHost("getCountryCode", "", "", 0));
        JNIHelper.countryCode = "NO";
    }

    private static void hostExceptions(Checks checks) {
        String[][] cases = {{"moreApps", ""}, {"getPlatform", "0"}, {"getCountryCode", ""}};
        for (String[] c : cases) {
            JNIHelper.throwFrom = c[0];
            String result = "thrown";
            try {
                result = CoreHarness.callHost(c[0], "", "", 0);
            } catch (Throwable escaped) {
                checks.isTrue(c[0] + ": the host's exception stays out of Java: " + escaped, false);
            }
            checks.equal(c[0] + " that throws answers the default", c[1], result);
        }
        checks.equal("calls after a thrown one still reach the host", List.of("inviteFriends()"),
                     callsOf(() -> CoreHarness.callHost("inviteFriends", "", "", 0)));
    }

    private static void attachedThread(Checks checks) {
        checks.equal("a native thread reaches the host through the cached class", "NO",
                     CoreHarness.callHostOnNewThread("getCountryCode", "", "", 0));
        checks.equal("and calls with strings", List.of("kochavaEvent(from a thread)"),
                     callsOf(() -> CoreHarness.callHostOnNewThread("kochavaEvent", "from a thread", "", 0)));
        boolean stillAttached = Thread.getAllStackTraces().keySet().stream()
            .anyMatch(thread -> thread.getName().equals("velmora-engine"));
        checks.isTrue("the attached thread is detached when it ends", !stillAttached);
    }

    private static void callbacks(Checks checks) {
        JNIHelper.handleGameParameterChanged("Lobby",
            "{\"lobbyType\": \"LIST\", \"shareStoryPer\": 30, \"shareStoryText\": \"" + WIDE_TEXT + "\"}");
        checks.equal("remote lobbyType", "\"LIST\"", CoreHarness.setting("lobbyType"));
        checks.equal("remote shareStoryPer", "30", CoreHarness.setting("shareStoryPer"));
        checks.equal("remote shareStoryText in UTF-8", "\"" + WIDE_TEXT + "\"", CoreHarness.setting("shareStoryText"));
        JNIHelper.handleGameParameterChanged(null, null);
        checks.equal("null parameters change nothing", "\"LIST\"", CoreHarness.setting("lobbyType"));

        checks.equal("an in-app action calls the host back",
                     List.of("trackEventDDNA(rateTheApp, )", "rateApp()"),
                     callsOf(() -> JNIHelper.handleDDNAImageMessageAction("rateApp")));
        checks.equal("a null action does nothing", List.of(),
                     callsOf(() -> JNIHelper.handleDDNAImageMessageAction(null)));

        JNIHelper.handleDDNADeepLink("vl://story/glass_harbor");
        CoreHarness.stepFrames(1);
        checks.equal("a story deep link opens the reader", "ChatScene:glass_harbor", CoreHarness.runningScene());
        checks.equal("an invitation link invites", List.of("inviteFriends()"),
                     callsOf(() -> JNIHelper.handleDDNADeepLink("go vl://invitefriends")));

        JNIHelper.handleDDNATextMessage("Hello", WIDE_TEXT);
        JNIHelper.handleDDNATextMessage(null, "untitled");
        JNIHelper.handleDDNATextMessage("half \uD83C pair", "\uDFEE");
        checks.equal("text messages show the message box",
                     "Hello|" + WIDE_TEXT + "\n|untitled\nhalf \uFFFD pair|\uFFFD\n",
                     CoreHarness.messageBoxes());

        int flushes = CoreHarness.flushCount();
        JNIHelper.handlePromptConsent();
        checks.equal("consent prompt sets show_terms", "true", CoreHarness.setting("show_terms"));
        checks.equal("consent prompt sets consent_dialog_shown", "true", CoreHarness.setting("consent_dialog_shown"));
        checks.equal("consent prompt flushes at once", flushes + 1, CoreHarness.flushCount());
        checks.equal("before the splash hands over the prompt waits", 1, CoreHarness.coreValue("consentPromptPending"));
    }

    private static int idOf(String tree, String label) {
        int at = tree.indexOf("\"label\":\"" + label + "\"");
        if (at < 0) {
            return -1;
        }
        int id = tree.lastIndexOf("{\"id\":", at);
        return Integer.parseInt(tree.substring(id + 6, tree.indexOf(',', id)));
    }

    // Run on the core as started (a fresh data folder), which it leaves restarted.
    private static void screenReader(Checks checks) throws Exception {
        CoreHarness.stepFrames(300);
        checks.equal("the reader runs", "ChatScene:lantern_path", CoreHarness.runningScene());
        checks.equal("no tree before a screen reader is on", 0, JNIHelper.trees.size());
        JNIHelper.handleScreenReaderChanged(true);
        checks.equal("the tree at once when it turns on", 1, JNIHelper.trees.size());
        String tree = JNIHelper.trees.get(0);
        checks.isTrue("named controls: " + tree, tree.contains("\"role\":\"button\",\"label\":\"Menu\"")
                      && tree.contains("\"label\":\"Night mode\",\"state\":\"off\""));
        CoreHarness.stepFrames(30);
        checks.equal("no frame sends an unchanged tree", 1, JNIHelper.trees.size());

        JNIHelper.announcements.clear();
        CoreHarness.tap(400, 700);
        CoreHarness.stepFrames(120);
        checks.equal("each new message is announced", List.of("Friday, 11:48 PM"), JNIHelper.announcements);
        int sent = JNIHelper.trees.size();
        checks.isTrue("and the changed tree sent", sent > 1
                      && JNIHelper.trees.get(sent - 1).contains("\"role\":\"heading\",\"label\":\"Friday, 11:48 PM\""));

        // Activate node N: the node of the last tree called "Night mode".
        int night = idOf(JNIHelper.trees.get(sent - 1), "Night mode");
        checks.isTrue("the tree numbers its nodes", night > 0);
        JNIHelper.handleAccessibilityAction(0, night);
        CoreHarness.stepFrames(2);
        String last = JNIHelper.trees.get(JNIHelper.trees.size() - 1);
        checks.isTrue("activating a node presses it", last.contains("\"label\":\"Night mode\",\"state\":\"on\""));
        JNIHelper.handleAccessibilityAction(0, 9999);
        JNIHelper.handleAccessibilityAction(1, 0);
        JNIHelper.handleAccessibilityAction(2, 0);
        JNIHelper.handleAccessibilityAction(7, 0);
        CoreHarness.stepFrames(2);
        checks.equal("unknown nodes and actions, and scrolls, are taken calmly", "ChatScene:lantern_path",
                     CoreHarness.runningScene());

        int before = JNIHelper.trees.size();
        JNIHelper.handleScreenReaderChanged(false);
        CoreHarness.tap(400, 700);
        CoreHarness.stepFrames(120);
        checks.equal("no trees once the screen reader is off", before, JNIHelper.trees.size());

        checks.equal("no motion preference from the host", 0, CoreHarness.coreValue("reducedMotion"));
        JNIHelper.reducedMotion = true;
        checks.startCore();
        checks.equal("the host's \"remove animations\" reduces motion", 1, CoreHarness.coreValue("reducedMotion"));
        JNIHelper.reducedMotion = false;
        checks.startCore();
    }

    private static void manyCalls(Checks checks) {
        JNIHelper.quiet = true;
        long before = JNIHelper.callCount;
        // Five wrappers (six host calls with share's event) a round, in one native frame.
        long leftBehind = CoreHarness.callHostRepeatedly(10_000);
        checks.equal("10,000 rounds reach the host", 60_000L, JNIHelper.callCount - before);
        checks.equal("and release every local reference they make", 0L, leftBehind);
        for (int i = 0; i < 10_000; ++i) {
            JNIHelper.handleDDNAImageMessageAction("share");
        }
        checks.equal("10,000 callbacks reach the host", 60_000L + 20_000L, JNIHelper.callCount - before);
        JNIHelper.quiet = false;
    }
}

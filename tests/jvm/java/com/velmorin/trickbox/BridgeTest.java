package com.velmorin.trickbox;

import com.velmorin.utils.JniUtils;
import java.io.IOException;
import java.lang.reflect.Method;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/**
 * Plays the phone host against the real library in a real JVM: loads it, starts the game through
 * the renderer entry on a virtual clock and a private data folder, renders frames, and checks what
 * crosses the bridge in both directions.
 *
 * <p>Usage: BridgeTest full | no-dialog-class. With no-dialog-class the classpath lacks
 * com.velmorin.utils.JavaExitUtils, as on a host that does not ship it.
 */
public final class BridgeTest {
    private static final int WIDTH = 1340;
    private static final int HEIGHT = 640;
    private static final String EXIT_DIALOG = "提示|你确定要退出游戏？|true";
    private static final String FEEDBACK_REQUEST = "{\"group\":\"inside\", \"func\":\"feedback\", \"attr\":{}}";

    private static final List<String> failures = new ArrayList<>();
    private static int checks = 0;

    private BridgeTest() {}

    public static void main(String[] args) throws Exception {
        boolean dialogClassPresent = !(args.length > 0 && args[0].equals("no-dialog-class"));
        Path data = Files.createTempDirectory("trickbox-jvm-");
        try {
            run(data, dialogClassPresent);
        } finally {
            deleteTree(data);
        }
        System.out.println(checks - failures.size() + " passed, " + failures.size() + " failed");
        if (!failures.isEmpty()) {
            for (String f : failures) System.out.println("FAILED: " + f);
            System.exit(1);
        }
    }

    private static void run(Path data, boolean dialogClassPresent) throws Exception {
        System.loadLibrary("trickbox_jni");
        NativeDebug.useVirtualClock();
        NativeBridge.nativeConfigure(data.toString(), "");

        NativeBridge.nativeInit(WIDTH, HEIGHT);
        frames(10);
        Path store = data.resolve("trickbox.store");
        check(storeHas(store, "int key_score 300"), "a fresh install stores the starting 300 coins");

        JniUtils.addShareScore(5);
        check(storeHas(store, "int key_score 305"), "addShareScore(5) on a fresh install stores key_score 305");

        String scene = NativeDebug.runningSceneName();
        check(scene.equals("MainScene"), "the main menu runs after the start (got \"" + scene + "\")");
        NativeBridge.nativeKeyBack();
        frames(2);
        if (dialogClassPresent) {
            check(dialogs().equals(List.of(EXIT_DIALOG)),
                    "the main menu's back key shows the exit dialog (got " + dialogs() + ")");
        }
        // The feedback button sits at (W - 145, 55) in design points; surface pixels run top-down.
        tap(WIDTH - 145, HEIGHT - 55);
        frames(2);
        check(JniUtils.requests().contains(FEEDBACK_REQUEST),
                "the feedback button sends " + FEEDBACK_REQUEST + " (got " + JniUtils.requests() + ")");

        // Bad input from the host is refused without harm.
        NativeBridge.nativeTouchesBegin(new int[] {1, 2}, new float[] {10}, new float[] {10, 20});
        NativeBridge.nativeTouchesMove(null, null, null);
        NativeBridge.nativeAccelerometer(Float.NaN, 0, -1, 0);
        NativeBridge.nativeInit(0, 0);
        frames(2);

        // A surface restart keeps the running scene and the state.
        NativeBridge.nativeInit(WIDTH, HEIGHT);
        frames(3);
        check(NativeDebug.runningSceneName().equals(scene), "a surface restart keeps the running scene");

        // Background and back, and the host's flags at any time.
        NativeBridge.nativePause();
        NativeDebug.advanceClock(30);
        NativeBridge.nativeResume();
        JniUtils.setADFrequency(0);
        JniUtils.setIsHidden(false);
        JniUtils.setIsHiddenAD(false);
        JniUtils.setIsKTPLAY(true);
        JniUtils.setShareAddCoinPic(1);
        NativeBridge.nativeAccelerometer(0.1f, -0.2f, -0.98f, 1.5);
        NativeBridge.nativeKeyMenu();
        frames(5);
        check(NativeDebug.runningSceneName().equals(scene), "the game runs on after background, callbacks and keys");
        JniUtils.addShareScore(10);
        check(storeHas(store, "int key_score 315"), "the game still stores after everything else (key_score 315)");

        NativeDebug.shutdown();
        check(NativeDebug.runningSceneName().isEmpty(), "shutdown ends the running scene");

        earlyCallbacks(data.resolve("second-install"));
    }

    /**
     * A host whose callbacks come before it configures the data folder: they count against the
     * store of that folder, not against whatever store was current when they arrived.
     */
    private static void earlyCallbacks(Path data) throws IOException {
        Files.createDirectories(data);
        Path store = data.resolve("trickbox.store");
        Files.writeString(store, "trickbox-store 1\nint key_score 1000\nend 1\n", StandardCharsets.UTF_8);
        JniUtils.setIsHidden(false);
        JniUtils.addShareScore(5);
        NativeBridge.nativeConfigure(data.toString(), "");
        NativeBridge.nativeInit(WIDTH, HEIGHT);
        frames(2);
        check(storeHas(store, "int key_score 1005"),
                "a share paid before nativeConfigure adds to the configured store's 1000 coins");
        JniUtils.addShareScore(1);
        check(storeHas(store, "int key_score 1006"), "and later payouts go on from there");
        NativeDebug.shutdown();
    }

    private static void frames(int n) {
        for (int i = 0; i < n; i++) {
            NativeDebug.advanceClock(1.0 / 60);
            NativeBridge.nativeRender();
        }
    }

    private static void tap(float x, float y) {
        int[] id = {0};
        float[] xs = {x};
        float[] ys = {y};
        NativeBridge.nativeTouchesBegin(id, xs, ys);
        frames(1);
        NativeBridge.nativeTouchesEnd(id, xs, ys);
    }

    /** The recorded dialogs, or an empty list when the dialog class is not on the classpath. */
    @SuppressWarnings("unchecked")
    private static List<String> dialogs() {
        try {
            Class<?> exit = Class.forName("com.velmorin.utils.JavaExitUtils");
            Method dialogs = exit.getMethod("dialogs");
            return (List<String>) dialogs.invoke(null);
        } catch (ReflectiveOperationException e) {
            return List.of();
        }
    }

    // An entry line of the store, with or without the checksum that ends it.
    private static boolean storeHas(Path store, String line) throws IOException {
        if (!Files.exists(store)) return false;
        String withSum = java.util.regex.Pattern.quote(line) + " [0-9A-F]{8}";
        return Files.readAllLines(store, StandardCharsets.UTF_8).stream()
                .anyMatch(l -> l.equals(line) || l.matches(withSum));
    }

    private static void check(boolean ok, String what) {
        checks++;
        System.out.println((ok ? "ok: " : "FAILED: ") + what);
        if (!ok) failures.add(what);
    }

    private static void deleteTree(Path root) throws IOException {
        try (Stream<Path> paths = Files.walk(root)) {
            for (Path p : paths.sorted(Comparator.reverseOrder()).toList()) Files.deleteIfExists(p);
        }
    }
}

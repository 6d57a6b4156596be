package com.velmorin.utils;

import java.util.ArrayList;
import java.util.List;

/** The host's confirmation dialog, as a test host: it records what it was asked to show. */
public final class JavaExitUtils {
    private static final List<String> dialogs = new ArrayList<>();

    private JavaExitUtils() {}

    public static void showTipDialog(String title, String message, boolean flag) {
        dialogs.add(title + "|" + message + "|" + flag);
    }

    public static List<String> dialogs() {
        return dialogs;
    }

    public static int dialogCount() {
        return dialogs.size();
    }

    public static String dialog(int index) {
        return dialogs.get(index);
    }
}

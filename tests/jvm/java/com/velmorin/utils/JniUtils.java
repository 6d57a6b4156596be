package com.velmorin.utils;

import java.util.ArrayList;
import java.util.List;

/** The host side of the game's requests, as a test host: it records every request it receives. */
public final class JniUtils {
    private static final List<String> requests = new ArrayList<>();

    private JniUtils() {}

    /** Called by the game with one JSON request text. */
    public static void callJni(String json) {
        requests.add(json);
    }

    public static List<String> requests() {
        return requests;
    }

    public static int requestCount() {
        return requests.size();
    }

    public static String request(int index) {
        return requests.get(index);
    }

    // The host's callbacks into the game.
    public static native void setADFrequency(int value);
    public static native void setIsHidden(boolean value);
    public static native void setIsHiddenAD(boolean value);
    public static native void setIsKTPLAY(boolean value);
    public static native void setShareAddCoinPic(int value);
    public static native void addShareScore(int value);
}

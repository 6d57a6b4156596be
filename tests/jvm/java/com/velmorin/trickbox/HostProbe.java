package com.velmorin.trickbox;

/** Host methods that misbehave, for the native-call tests. */
public final class HostProbe {
    private HostProbe() {}

    public static void fail(String message) {
        throw new IllegalStateException(message);
    }
}

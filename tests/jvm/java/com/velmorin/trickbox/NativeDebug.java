package com.velmorin.trickbox;

/** Diagnostics for automated tests of a host; a shipping host does not need to declare them. */
public final class NativeDebug {
    private NativeDebug() {}

    /** Before nativeInit: time moves only through advanceClock. */
    public static native void useVirtualClock();
    public static native void advanceClock(double seconds);
    /** The class name of the running scene's top layer ("" when none). */
    public static native String runningSceneName();
    /** Ends the game state as the end of the process would. */
    public static native void shutdown();
}

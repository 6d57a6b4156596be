package com.velmorin.trickbox;

/**
 * The game library's renderer, input and lifecycle entries. A host calls all of them on its one
 * renderer thread; see hosts/jni/README.md.
 */
public final class NativeBridge {
    private NativeBridge() {}

    /** Before the first nativeInit: the writable folder ("" keeps the default) and a folder of real art ("" none). */
    public static native void nativeConfigure(String writableDir, String assetsDir);
    /** The drawing surface was created (first start) or recreated (textures reload, the game goes on). */
    public static native void nativeInit(int widthPx, int heightPx);
    public static native void nativeRender();
    /** Surface pixels, origin top-left; the three arrays have one entry per finger in the event. */
    public static native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    /** In g (device flat, screen up: z = -1); timestamp in seconds. */
    public static native void nativeAccelerometer(float x, float y, float z, double timestamp);
    public static native void nativeKeyBack();
    public static native void nativeKeyMenu();
    /** The application goes to the background / comes back. */
    public static native void nativePause();
    public static native void nativeResume();
}

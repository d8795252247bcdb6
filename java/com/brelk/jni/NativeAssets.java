package com.brelk.jni;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.List;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * The game's files, served by the app when it starts the game without an asset folder
 * ({@code NativeInterface.startOnSurface(null, ...)}). The game calls {@link #read} on the GL
 * thread, one call at a time, with an asset name such as {@code "play/Bg_GameScen.jpg"} (exactly as
 * the pack names it, case included), and expects the whole file, or null when there is none.
 *
 * <p>An app replaces this class with its own of the same name that reads its APK's assets:
 * {@code AssetManager.open(path)} read to the end, null on {@code IOException}. It must never throw
 * (a throw counts as a missing file and is logged once).
 *
 * <p>This version serves the entries of one zip file, as an APK holds its assets (under
 * {@code prefix}, for example {@code "assets/"}), and records every name asked for, for tests.
 */
public final class NativeAssets {
    private static ZipFile zip;
    private static String prefix = "";
    private static final List<String> reads = new ArrayList<>();

    private NativeAssets() {}

    /** Serves the entries of {@code zipFile} whose names begin with {@code entryPrefix}. */
    public static synchronized void open(String zipFile, String entryPrefix) throws IOException {
        close();
        zip = new ZipFile(zipFile);
        prefix = entryPrefix == null ? "" : entryPrefix;
    }

    public static synchronized void close() throws IOException {
        if (zip != null) {
            zip.close();
            zip = null;
        }
    }

    /** The whole file, or null when it is absent or cannot be read. */
    public static synchronized byte[] read(String path) {
        reads.add(path);
        if (zip == null || path == null) {
            return null;
        }
        final ZipEntry entry = zip.getEntry(prefix + path);
        if (entry == null || entry.isDirectory()) {
            return null;
        }
        try (InputStream in = zip.getInputStream(entry)) {
            final ByteArrayOutputStream out = new ByteArrayOutputStream();
            in.transferTo(out);
            return out.toByteArray();
        } catch (IOException unreadable) {
            return null;
        }
    }

    /** The names asked for since the last take, in order. */
    public static synchronized List<String> takeReads() {
        final List<String> taken = new ArrayList<>(reads);
        reads.clear();
        return taken;
    }
}

// Hosts the game library in this Java VM exactly as an app's GLSurfaceView would, on one thread: an
// EGL context current (EglSurface), then surface created, surface changed to 1920 x 1080, frames
// with advancing nanoseconds, touches of motion events in surface pixels, pause with the context
// lost and a new one made, resume, quit.
//
// Arguments: the mode, the asset pack folder, a work folder (emptied first), and the software
// renderer's pictures of the title screen at 800 x 480 and at 1920 x 1080. The GL surface's title
// must equal them: texel on pixel at 800 x 480 within the GLES renderer's exact tolerance (every
// channel within 3, at most 0.1 % of pixels more than 2 apart, 45 dB or more); stretched at
// 1920 x 1080, where the GPU filters linearly and the software path takes the nearest texel, so every
// pixel differs a little, both are compared after a 5 x 5 box blur (about the stretch): every channel
// within 64 and 38 dB or more (measured: 42 and 40.6 dB; raw, 142 and 30.1 dB).
// - "apk": the app's classes NativeAudio, NativeAssets and NativeLog are on the class path; the
//   pack is served by NativeAssets out of a zip file (as an APK holds it, under "assets/").
// - "missing": only NativeLog is; the game runs on the asset folder, silently, and says so once.
// - "broken": a NativeAudio without playEffect and whose pauseMusic throws: each fault is logged
//   once and the game goes on.
// - "exit": the process exits in play, without quit; the exit handlers run with the game alive.
// - "misuse": calls out of order, from another thread and with arguments that cannot be right.
import com.brelk.jni.NativeInterface;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.lang.reflect.Method;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;
import javax.imageio.ImageIO;

public class DeviceSurfaceTest {
    static final int WIDTH = 1920;
    static final int HEIGHT = 1080;
    static final long FRAME = 16_666_667L;
    static final float[] START_BUTTON = {400, 73};
    static final float[] BET_BUTTON = {280, 29};
    static final float[] PAUSE_BUTTON = {760, 452};
    static final float[] FIELD = {500, 300};

    static int passed = 0;
    static int failed = 0;
    static long now = 7_000_000_000_000L; // System.nanoTime() is far from zero too

    static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    static void frames(int count) {
        for (int i = 0; i < count; i++) {
            now += FRAME;
            NativeInterface.drawFrame(now);
        }
    }

    // A design point (800 x 480, origin bottom left) as a surface pixel (origin top left).
    static float surfaceX(float[] design) {
        return design[0] * WIDTH / 800f;
    }

    static float surfaceY(float[] design) {
        return HEIGHT - design[1] * HEIGHT / 480f;
    }

    // One motion event; `points` are the design points of the pointers `ids`, in that order.
    static void motion(int action, int index, int[] ids, float[][] points) {
        final float[] xs = new float[ids.length];
        final float[] ys = new float[ids.length];
        for (int i = 0; i < ids.length; i++) {
            xs[i] = surfaceX(points[i]);
            ys[i] = surfaceY(points[i]);
        }
        NativeInterface.touch(action, index, ids, xs, ys);
    }

    static void tap(float[] point) {
        motion(NativeInterface.ACTION_DOWN, 0, new int[] {0}, new float[][] {point});
        frames(1);
        motion(NativeInterface.ACTION_UP, 0, new int[] {0}, new float[][] {point});
        frames(1);
    }

    // The recorded calls of one of the app's classes (by reflection: in "missing" mode the class is
    // not there); null when the class is missing.
    @SuppressWarnings("unchecked")
    static List<String> take(String className, String method) {
        try {
            final Method take = Class.forName(className).getMethod(method);
            return (List<String>) take.invoke(null);
        } catch (ReflectiveOperationException missing) {
            return null;
        }
    }

    static List<String> audioCalls() {
        return take("com.brelk.jni.NativeAudio", "takeCalls");
    }

    static final List<String> logLines = new ArrayList<>();

    static List<String> newLogLines() {
        final List<String> lines = take("com.brelk.jni.NativeLog", "takeLines");
        logLines.addAll(lines);
        return lines;
    }

    static boolean logged(String text) {
        newLogLines();
        return logLines.stream().anyMatch(line -> line.contains(text));
    }

    // Whether `calls` holds calls beginning with each of `wanted`, in that order (others between).
    static boolean inOrder(List<String> calls, String... wanted) {
        int next = 0;
        for (String call : calls) {
            if (next < wanted.length && call.startsWith(wanted[next])) {
                next++;
            }
        }
        return next == wanted.length;
    }

    static long count(List<String> calls, String prefix) {
        return calls.stream().filter(call -> call.startsWith(prefix)).count();
    }

    // The pack as an APK holds it: every file under "assets/".
    static Set<String> zipPack(Path pack, Path zip) throws IOException {
        final Set<String> names = new HashSet<>();
        try (OutputStream file = Files.newOutputStream(zip);
             ZipOutputStream out = new ZipOutputStream(file);
             Stream<Path> walk = Files.walk(pack)) {
            for (Path path : walk.filter(Files::isRegularFile).sorted().collect(Collectors.toList())) {
                final String name = pack.relativize(path).toString().replace('\\', '/');
                names.add(name);
                out.putNextEntry(new ZipEntry("assets/" + name));
                out.write(Files.readAllBytes(path));
                out.closeEntry();
            }
        }
        return names;
    }

    static void emptyFolder(Path folder) throws IOException {
        if (Files.exists(folder)) {
            try (Stream<Path> walk = Files.walk(folder)) {
                for (Path path : walk.sorted(Comparator.reverseOrder()).collect(Collectors.toList())) {
                    Files.delete(path);
                }
            }
        }
        Files.createDirectories(folder);
    }

    static Path reference800;
    static Path reference1920;

    // The surface's picture: RGBA bytes, top row first.
    static byte[] picture(int width, int height) {
        return EglSurface.readPixels(width, height);
    }

    // The picture's RGB channels, each pixel the mean of the (2r+1) x (2r+1) pixels around it (edges
    // clamped); r = 0 leaves it as it is.
    static int[] blurred(int[] rgb, int width, int height, int r) {
        if (r == 0) {
            return rgb;
        }
        final int[] out = new int[rgb.length];
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                for (int c = 0; c < 3; c++) {
                    int sum = 0;
                    for (int dy = -r; dy <= r; dy++) {
                        for (int dx = -r; dx <= r; dx++) {
                            final int sx = Math.min(width - 1, Math.max(0, x + dx));
                            final int sy = Math.min(height - 1, Math.max(0, y + dy));
                            sum += rgb[(sy * width + sx) * 3 + c];
                        }
                    }
                    out[(y * width + x) * 3 + c] = Math.round(sum / (float) ((2 * r + 1) * (2 * r + 1)));
                }
            }
        }
        return out;
    }

    // How far two pictures lie apart, over the colour channels, after a box blur of radius `r` on both.
    static String compare(byte[] gl, BufferedImage software, int r, int largestAllowed, double shareAllowed,
                          double psnrAllowed) {
        final int width = software.getWidth();
        final int height = software.getHeight();
        int[] a = new int[width * height * 3];
        int[] b = new int[width * height * 3];
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                final int rgb = software.getRGB(x, y);
                for (int c = 0; c < 3; c++) {
                    a[(y * width + x) * 3 + c] = gl[(y * width + x) * 4 + c] & 0xFF;
                    b[(y * width + x) * 3 + c] = (rgb >> (16 - 8 * c)) & 0xFF;
                }
            }
        }
        a = blurred(a, width, height, r);
        b = blurred(b, width, height, r);
        int largest = 0;
        long offByMore = 0;
        double squares = 0;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                boolean off = false;
                for (int c = 0; c < 3; c++) {
                    final int at = (y * width + x) * 3 + c;
                    final int d = Math.abs(a[at] - b[at]);
                    largest = Math.max(largest, d);
                    off |= d > 2;
                    squares += (double) d * d;
                }
                offByMore += off ? 1 : 0;
            }
        }
        final double mse = squares / (3.0 * width * height);
        final double psnr = mse > 0 ? 10 * Math.log10(255.0 * 255.0 / mse) : Double.POSITIVE_INFINITY;
        final double share = (double) offByMore / ((double) width * height);
        final boolean within = largest <= largestAllowed && share <= shareAllowed && psnr >= psnrAllowed;
        return (within ? "" : "OUT OF TOLERANCE ")
            + String.format("largest %d, %.3f %% of pixels more than 2 apart, %.1f dB", largest, share * 100, psnr);
    }

    // The title on the GL surface against the software renderer's, at 800 x 480 and at 1920 x 1080.
    static void titlePicture(Path work) throws IOException {
        NativeInterface.surfaceChanged(800, 480);
        frames(1);
        final String small = compare(picture(800, 480), ImageIO.read(reference800.toFile()), 0, 3, 0.001, 45);
        NativeInterface.surfaceChanged(WIDTH, HEIGHT);
        frames(1);
        final byte[] large = picture(WIDTH, HEIGHT);
        final BufferedImage soft = ImageIO.read(reference1920.toFile());
        final String stretched = compare(large, soft, 2, 64, 1.0, 38);
        System.out.println("title at 800 x 480: " + small + "; at 1920 x 1080: " + stretched);
        check(!small.startsWith("OUT"), "the title at 800 x 480 equals the software renderer's: " + small);
        check(!stretched.startsWith("OUT"), "the title at 1920 x 1080 equals the software renderer's: " + stretched);
        if (small.startsWith("OUT") || stretched.startsWith("OUT")) {
            final BufferedImage image = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_RGB);
            for (int y = 0; y < HEIGHT; y++) {
                for (int x = 0; x < WIDTH; x++) {
                    final int at = (y * WIDTH + x) * 4;
                    image.setRGB(x, y, ((large[at] & 0xFF) << 16) | ((large[at + 1] & 0xFF) << 8) | (large[at + 2] & 0xFF));
                }
            }
            ImageIO.write(image, "png", new File(work.resolve("title-gl-1920x1080.png").toString()));
        }
    }

    static void openSurface() {
        check(EglSurface.create(WIDTH, HEIGHT), "an ES 2.0 context is current");
        NativeInterface.surfaceCreated();
        NativeInterface.surfaceChanged(WIDTH, HEIGHT);
    }

    // Pressing start in surface pixels reaches play; a tap on the field fires.
    static void intoPlay(List<String> audio) {
        tap(START_BUTTON);
        frames(40); // the field's entrance
        check(NativeInterface.screenName().equals("play"), "start pressed in surface pixels: in play");
        check(NativeInterface.currentMusic().equals("sound/changjing1.mp3") && !NativeInterface.isMusicPaused(),
              "the play music is current: " + NativeInterface.currentMusic());
        tap(FIELD);
        frames(2);
        if (audio != null) {
            audio.addAll(audioCalls());
            check(count(audio, "playEffect sound/pao1.mp3") == 1, "a tap on the field fires once: " + audio);
        }
    }

    // A finger drags on the field while another presses the bet button: both act.
    static void twoFingers(List<String> audio) {
        final int bet = NativeInterface.betMultiplier();
        final float[] field = {300, 200};
        final float[] dragged = {420, 320};
        frames(12);
        motion(NativeInterface.ACTION_DOWN, 0, new int[] {5}, new float[][] {field});
        frames(12);
        motion(NativeInterface.ACTION_POINTER_DOWN, 1, new int[] {5, 9}, new float[][] {field, BET_BUTTON});
        frames(12);
        motion(NativeInterface.ACTION_MOVE, 0, new int[] {5, 9}, new float[][] {dragged, BET_BUTTON});
        frames(12);
        motion(NativeInterface.ACTION_POINTER_UP, 1, new int[] {5, 9}, new float[][] {dragged, BET_BUTTON});
        frames(12);
        motion(NativeInterface.ACTION_UP, 0, new int[] {5}, new float[][] {dragged});
        frames(2);
        check(bet == 1 && NativeInterface.betMultiplier() == 2,
              "the second finger pressed the bet button: " + bet + " -> " + NativeInterface.betMultiplier());
        if (audio != null) {
            final List<String> calls = audioCalls();
            audio.addAll(calls);
            check(count(calls, "playEffect sound/pao1.mp3") == 3, "the dragging finger fired on down, move and lift: " + calls);
        }
    }

    // Pause, the context lost, a new one, resume: the game goes on where it was.
    static void contextLoss(List<String> audio) {
        frames(1);
        final byte[] before = picture(WIDTH, HEIGHT);
        NativeInterface.pause();
        check(NativeInterface.isMusicPaused(), "the pause pauses the music");
        EglSurface.destroy();
        if (audio != null) {
            final List<String> calls = audioCalls();
            audio.addAll(calls);
            check(calls.equals(List.of("pauseMusic", "pauseAllEffects")),
                  "the pause pauses the music and the effects, and nothing else: " + calls);
        }
        openSurface();
        NativeInterface.resume();
        frames(1); // steps 0: the scene as it was
        check(java.util.Arrays.equals(before, picture(WIDTH, HEIGHT)),
              "after the context was lost and made again: the same picture");
        frames(2);
        check(NativeInterface.screenName().equals("play") && !NativeInterface.isPaused() && !NativeInterface.isMusicPaused(),
              "after a new context the game is in play, running, its music too");
        if (audio != null) {
            final List<String> calls = audioCalls();
            audio.addAll(calls);
            check(inOrder(calls, "resumeMusic", "resumeAllEffects"), "the resume resumes the music and the effects: " + calls);
        }
    }

    static void apk(Path pack, Path work) throws IOException {
        check(logged("3 main: engine_app_startup"), "NativeLog got the start-up hook's line: " + logLines);
        final Set<String> packNames = zipPack(pack, work.resolve("game.apk"));
        com.brelk.jni.NativeAssets.open(work.resolve("game.apk").toString(), "assets/");

        openSurfaceFirst(null, work);
        final List<String> audio = new ArrayList<>(audioCalls());
        check(NativeInterface.screenName().equals("title"), "the title screen");
        titlePicture(work);
        intoPlay(audio);
        check(inOrder(audio, "playMusic sound/start.mp3 loop", "playEffect button.mp3", "playMusic sound/changjing1.mp3 loop"),
              "NativeAudio: the title music, the start button's effect, the play music, in order: " + audio);

        final List<String> reads = com.brelk.jni.NativeAssets.takeReads();
        // Every property list but the bonus mode's particle definition is a sheet that loading reads.
        final Set<String> sheets = packNames.stream()
                                       .filter(n -> n.endsWith(".plist") && !n.equals("caijin/bubble_01.plist"))
                                       .collect(Collectors.toSet());
        final List<String> unread = sheets.stream().filter(n -> !reads.contains(n)).sorted().collect(Collectors.toList());
        check(unread.isEmpty() && reads.contains("start/bg.jpg") && reads.contains("play/Bg_GameScen.jpg"),
              "NativeAssets served every sprite sheet and the screens' pictures out of the zip; unread: " + unread);
        final List<String> misses = reads.stream().filter(n -> !packNames.contains(n)).collect(Collectors.toList());
        check(misses.isEmpty(), "the game asked NativeAssets only for files of the pack: " + misses);

        twoFingers(audio);
        contextLoss(audio);

        // The pause button: the dialog opens; the missing advertisement class is one log line.
        tap(PAUSE_BUTTON);
        frames(15);
        check(NativeInterface.isPaused(), "the pause button pauses the field");
        check(logged("JavaBridge: cannot find the Java class com/brelk/jni/NativeCallJava"),
              "NativeLog got the engine's line about the missing class");
        quit(work);
    }

    static void missing(Path pack, Path work) throws IOException {
        check(logged("3 main: engine_app_startup"), "NativeLog got the start-up hook's line");
        openSurfaceFirst(pack, work);
        check(logged("cannot find the Java class com/brelk/jni/NativeAudio"), "the missing NativeAudio: one log line");
        check(NativeInterface.screenName().equals("title"), "the title screen, silently");
        titlePicture(work);
        intoPlay(null);
        twoFingers(null);
        contextLoss(null);
        final long lines = logLines.stream().filter(line -> line.contains("NativeAudio")).count();
        check(lines == 1, "the missing NativeAudio is logged once in all: " + lines);
        quit(work);

        // Without a folder and without NativeAssets the game has no files: it says so and runs empty.
        check(NativeInterface.startOnSurface(null, null, 1), "the game starts without NativeAssets");
        check(logged("cannot find the Java class com/brelk/jni/NativeAssets"), "the missing NativeAssets: one log line");
        frames(40);
        NativeInterface.quit();
    }

    static void broken(Path pack, Path work) throws IOException {
        openSurfaceFirst(pack, work);
        final String missingMethod = "cannot find the Java method com/brelk/jni/NativeAudio.playEffect(Ljava/lang/String;ZFFF)I";
        tap(START_BUTTON);
        frames(40);
        check(NativeInterface.screenName().equals("play"), "in play without playEffect");
        for (int i = 0; i < 3; i++) {
            frames(12);
            tap(FIELD);
        }
        NativeInterface.pause();
        NativeInterface.resume();
        NativeInterface.pause();
        NativeInterface.resume();
        frames(3);
        check(NativeInterface.screenName().equals("play") && !NativeInterface.isPaused(), "the game goes on");
        newLogLines();
        final long missing = logLines.stream().filter(line -> line.contains(missingMethod)).count();
        final long threw = logLines.stream().filter(line -> line.contains("NativeAudio.pauseMusic threw")).count();
        check(missing == 1, "the missing playEffect is logged once: " + missing);
        check(threw == 1, "the throwing pauseMusic is logged once: " + threw);
        final List<String> calls = audioCalls();
        check(inOrder(calls, "playMusic sound/changjing1.mp3", "pauseMusic", "resumeMusic", "pauseMusic", "resumeMusic"),
              "music paused and resumed in spite of the throws: " + calls);
        quit(work);
    }

    // The app's process exits while the game runs (no quit): the exit handlers must find nothing of
    // the game's freed under them. The pack comes through NativeAssets, as on a phone.
    static void exitRunning(Path pack, Path work) throws IOException {
        zipPack(pack, work.resolve("game.apk"));
        com.brelk.jni.NativeAssets.open(work.resolve("game.apk").toString(), "assets/");
        openSurfaceFirst(null, work);
        intoPlay(null);
        check(NativeInterface.isRunning(), "the game runs as the process exits");
    }

    static long linesWith(String text) {
        newLogLines();
        return logLines.stream().filter(line -> line.contains(text)).count();
    }

    // Calls that cannot be right, each made several times: ignored, one log line per kind, and the
    // game plays on.
    static void misuse(Path pack, Path work) throws Exception {
        final float[] xs = {500};
        final float[] ys = {300};
        // Before the start.
        NativeInterface.drawFrame(now);
        NativeInterface.surfaceChanged(WIDTH, HEIGHT);
        NativeInterface.touch(NativeInterface.ACTION_DOWN, 0, new int[] {0}, xs, ys);
        NativeInterface.pause();
        NativeInterface.step(3);
        check(linesWith("no game that takes this call runs") == 1, "calls before the start: one line: " + logLines);
        check(NativeInterface.screenName().equals(""), "a read-out before the start is neutral");

        openSurfaceFirst(pack, work); // a second start on the surface and one headless, refused
        check(!NativeInterface.startOnSurface(pack.toString(), null, 1), "a third start is refused too");
        check(linesWith("a game runs already") == 1, "the second starts: one line");

        // From another thread (the UI thread's surfaceCreated would fail its shaders on a context
        // that is not current there): nothing happens.
        final String[] seen = new String[1];
        final Thread other = new Thread(() -> {
            NativeInterface.surfaceCreated();
            NativeInterface.drawFrame(now + FRAME);
            NativeInterface.touch(NativeInterface.ACTION_DOWN, 0, new int[] {0}, xs, ys);
            NativeInterface.quit();
            NativeInterface.javaResult(1, 0, 0, 0); // a result must be posted to the game's thread
            seen[0] = NativeInterface.screenName();
        });
        other.start();
        other.join();
        check(linesWith("on a thread other than the game's") == 1, "calls from another thread: one line");
        check("".equals(seen[0]), "a read-out from another thread is neutral: " + seen[0]);
        check(NativeInterface.isRunning() && NativeInterface.screenName().equals("title"), "the game still runs");

        // Arguments that cannot be right.
        for (int i = 0; i < 3; i++) {
            NativeInterface.surfaceChanged(0, HEIGHT);
            NativeInterface.surfaceChanged(-1, -1);
            NativeInterface.drawFrame(Long.MIN_VALUE);
            NativeInterface.drawFrame(Long.MAX_VALUE);
            NativeInterface.touch(NativeInterface.ACTION_DOWN, 0, null, xs, ys);
            NativeInterface.touch(NativeInterface.ACTION_DOWN, 0, new int[] {0, 1}, xs, ys);
            NativeInterface.touch(NativeInterface.ACTION_DOWN, 0, new int[] {-1}, xs, ys);
            NativeInterface.touch(NativeInterface.ACTION_DOWN, 2, new int[] {0}, xs, ys);
        }
        final String[] kinds = {"not a surface's size", "the time went back", "more time since the last frame",
                                "pointer arrays missing or of different lengths", "not an id",
                                "not one of the event's"};
        for (String kind : kinds) {
            final long lines = linesWith(kind);
            check(lines == 1, "'" + kind + "': one line for three calls: " + lines);
        }

        // The game plays on, at the size it had, on the app's clock again.
        frames(2);
        final List<String> audio = new ArrayList<>(audioCalls());
        intoPlay(audio);
        quit(work);
        NativeInterface.pause();
        NativeInterface.touch(NativeInterface.ACTION_DOWN, 0, new int[] {0}, xs, ys);
        NativeInterface.quit();
        check(linesWith("the game has quit") == 1, "calls after quit: one line");
        final long native_ = logLines.stream().filter(line -> line.contains(" native: ")).count();
        final long device = logLines.stream().filter(line -> line.contains(" device: ")).count();
        check(native_ == 5 && device == 5, "one line per kind in all: " + native_ + " and " + device + ": " + logLines);
    }

    static void openSurfaceFirst(Path folder, Path work) throws IOException {
        final Path data = work.resolve("data");
        Files.createDirectories(data);
        check(NativeInterface.startOnSurface(folder == null ? null : folder.toString(), data.toString(), 1),
              "the game starts on a surface");
        check(!NativeInterface.start(".", null, 1), "no headless game beside the surface's");
        check(!NativeInterface.startOnSurface(null, null, 1), "no second game on the surface");
        openSurface();
        frames(40); // logo, loading, title
    }

    static void quit(Path work) {
        NativeInterface.quit();
        check(!NativeInterface.isRunning(), "quit ends the game");
        check(Files.exists(work.resolve("data/settings.xml")), "quit saved the settings");
        NativeInterface.drawFrame(now += FRAME); // after quit: nothing
        EglSurface.destroy();
    }

    public static void main(String[] args) throws Exception {
        final String mode = args[0];
        final Path pack = Paths.get(args[1]);
        final Path work = Paths.get(args[2]);
        reference800 = Paths.get(args[3]);
        reference1920 = Paths.get(args[4]);
        emptyFolder(work);
        System.loadLibrary("gardensiege");
        if (mode.equals("apk")) {
            apk(pack, work);
        } else if (mode.equals("broken")) {
            broken(pack, work);
        } else if (mode.equals("exit")) {
            exitRunning(pack, work);
        } else if (mode.equals("misuse")) {
            misuse(pack, work);
        } else {
            missing(pack, work);
        }
        System.out.println("renderer " + EglSurface.renderer() + ": " + passed + " checks passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}

// Hosts the game library in this Java VM and plays it through com.brelk.jni.NativeInterface: title,
// play, the pause dialog (button and back key), results from javaResult, background, quit.
//
// Arguments: the asset pack, then "with-ads" (com.brelk.jni.NativeCallJava is on the class path:
// every opening of the pause dialog must call its showAd once) or "without-ads" (the class is
// missing: the dialog must work all the same).
import com.brelk.jni.NativeInterface;

import java.io.DataInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Comparator;
import java.util.stream.Stream;

public class GameBridgeTest {
    static final float[] START_BUTTON = {400, 73};
    static final float[] PAUSE_BUTTON = {760, 452};
    // The pause dialog's panel comes to rest centred here; its continue button sits at (96, 109)
    // from the panel's lower left corner.
    static final float[] PANEL_CENTRE = {400, 245};
    static final float[] CONTINUE_IN_PANEL = {96, 109};
    static final int FRAMES_TO_TITLE = 32;
    static final String PLAY_MUSIC = "sound/changjing1.mp3";

    static int passed = 0;
    static int failed = 0;
    static boolean withAds;
    static float[] continueButton;

    static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    static void tap(float[] point) {
        NativeInterface.touchDown(point[0], point[1]);
        NativeInterface.step(1);
        NativeInterface.touchUp(point[0], point[1]);
        NativeInterface.step(1);
    }

    static void pressBack() {
        NativeInterface.backKey();
        NativeInterface.step(1);
    }

    // The Java side's own count; -1 when the class is not there.
    static int showAdCalls() {
        try {
            Class<?> hook = Class.forName("com.brelk.jni.NativeCallJava");
            return (Integer) hook.getMethod("showAdCalls").invoke(null);
        } catch (ReflectiveOperationException missing) {
            return -1;
        }
    }

    static float[] pngSize(Path file) throws IOException {
        try (InputStream in = Files.newInputStream(file); DataInputStream data = new DataInputStream(in)) {
            data.skipNBytes(16); // signature, then the IHDR chunk's length and type
            return new float[] {data.readInt(), data.readInt()};
        }
    }

    // Opens the pause dialog by `how`, checks one advertisement request, then that the back key
    // neither opens a second dialog nor closes this one, and closes it with its continue button.
    static void pauseAndContinue(String how, Runnable open) {
        final int requests = NativeInterface.showAdRequests();
        final int calls = showAdCalls();
        open.run();
        NativeInterface.step(15); // the panel's entrance
        check(NativeInterface.isPaused(), how + ": the field is paused");
        check(NativeInterface.showAdRequests() == requests + 1, how + ": one advertisement request");
        check(showAdCalls() == (withAds ? calls + 1 : -1), how + ": showAd ran " + (withAds ? "once" : "never"));

        pressBack();
        NativeInterface.step(15);
        check(NativeInterface.isPaused(), how + ": the back key leaves the dialog open");
        check(NativeInterface.showAdRequests() == requests + 1, how + ": the back key opens no second dialog");

        tap(continueButton);
        check(!NativeInterface.isPaused(), how + ": continue resumes the field");
        check(NativeInterface.screenName().equals("play"), how + ": still in play after continue");
    }

    static void results() {
        // An advertisement in front of the game sends the app to the background, which pauses the
        // music; the result that follows resumes it, listeners or not.
        final int others = ListenerProbe.registered();
        NativeInterface.background();
        check(NativeInterface.isMusicPaused(), "the background pauses the music");
        NativeInterface.javaResult(1, 0, 0, 0);
        check(!NativeInterface.isMusicPaused(), "a result with no test listener resumes the music");
        check(NativeInterface.currentMusic().equals(PLAY_MUSIC), "the play music is still current");
        check(ListenerProbe.takeHeard().isEmpty(), "nothing heard before registration");

        ListenerProbe.addListeners(3, 1);
        check(ListenerProbe.registered() == others + 3, "three listeners registered");
        NativeInterface.background();
        NativeInterface.javaResult(5, 99, 6, 7);
        check(!NativeInterface.isMusicPaused(), "a result with listeners resumes the music");
        String heard = ListenerProbe.takeHeard();
        check(heard.equals("0:0:5:6:7 1:0:5:6:7 2:0:5:6:7"),
              "every listener hears the result in order, the self-removing one included: " + heard);
        check(ListenerProbe.registered() == others + 2, "the self-removing listener is gone");

        NativeInterface.javaResult(8, 0, -1, 2);
        heard = ListenerProbe.takeHeard();
        check(heard.equals("0:0:8:-1:2 2:0:8:-1:2"), "the next result reaches the others only: " + heard);
        ListenerProbe.removeListeners();
        check(ListenerProbe.registered() == others, "the test listeners are removed");
        NativeInterface.foreground();
        NativeInterface.step(2);
        check(NativeInterface.screenName().equals("play") && !NativeInterface.isPaused(),
              "play goes on after the results");
    }

    // Grants on the title screen: at once, saved; bad input grants nothing.
    static void grantsOnTheTitle(int gold) {
        check(NativeInterface.gold() == gold, "the gold before any grant: " + NativeInterface.gold());
        check(NativeInterface.grantGold(500) && NativeInterface.gold() == gold + 500, "500 gold granted");
        check(NativeInterface.shots(2) == 25, "gun 2 starts with 25 shots");
        check(NativeInterface.grantShots(2, 10) && NativeInterface.shots(2) == 35, "10 shots for gun 2");
        final int[][] refused = {{0, 5}, {6, 5}, {-1, 5}, {1, 0}, {1, -4}};
        for (int[] bad : refused) {
            check(!NativeInterface.grantShots(bad[0], bad[1]), "no shots for gun " + bad[0] + ", " + bad[1]);
        }
        check(!NativeInterface.grantGold(0) && !NativeInterface.grantGold(-50), "no grant of 0 or less gold");
        check(NativeInterface.gold() == gold + 500 && NativeInterface.shots(1) == 25 && NativeInterface.shots(0) == 0,
              "refused grants change nothing");
    }

    // Grants in play, also under the pause dialog: on the field at once.
    static void grantsInPlay(int gold) {
        check(NativeInterface.grantGold(250) && NativeInterface.gold() == gold + 250, "250 gold granted in play");
        tap(PAUSE_BUTTON);
        NativeInterface.step(15);
        check(NativeInterface.isPaused(), "the pause dialog is open");
        check(NativeInterface.grantShots(5, 5) && NativeInterface.shots(5) == 30, "5 shots for gun 5 while paused");
        check(NativeInterface.grantGold(Integer.MAX_VALUE) && NativeInterface.gold() == Integer.MAX_VALUE,
              "the gold stops at the largest int");
        tap(continueButton);
        check(!NativeInterface.isPaused(), "continue resumes the field");
    }

    public static void main(String[] args) throws IOException {
        if (args.length != 2 || !(args[1].equals("with-ads") || args[1].equals("without-ads"))) {
            System.out.println("usage: GameBridgeTest ASSET_DIR with-ads|without-ads");
            System.exit(2);
        }
        withAds = args[1].equals("with-ads");
        final Path assets = Paths.get(args[0]);
        final float[] panel = pngSize(assets.resolve("shop/bg_2.png"));
        continueButton = new float[] {PANEL_CENTRE[0] - panel[0] / 2 + CONTINUE_IN_PANEL[0],
                                      PANEL_CENTRE[1] - panel[1] / 2 + CONTINUE_IN_PANEL[1]};
        check((showAdCalls() >= 0) == withAds,
              withAds ? "NativeCallJava is on the class path" : "NativeCallJava is missing");

        System.loadLibrary("gardensiege");
        System.loadLibrary("gs_jvm_game_probe");

        // Nothing runs yet: calls do nothing, read-outs are neutral.
        NativeInterface.step(5);
        NativeInterface.backKey();
        NativeInterface.quit();
        check(!NativeInterface.isRunning() && NativeInterface.screenName().isEmpty(), "no game before start");
        check(!NativeInterface.grantGold(10) && NativeInterface.gold() == 0 && NativeInterface.shots(1) == 0,
              "no grants before start");

        final Path data = Files.createTempDirectory("gs-jvm-game");
        try {
            check(NativeInterface.start(assets.toString(), data.toString(), 1), "the game starts");
            check(!NativeInterface.start(assets.toString(), data.toString(), 1), "a second start is refused");
            check(NativeInterface.isRunning(), "the game runs");
            NativeInterface.step(FRAMES_TO_TITLE);
            check(NativeInterface.screenName().equals("title"), "the title screen after loading");
            final int startGold = NativeInterface.gold();
            grantsOnTheTitle(startGold);

            tap(START_BUTTON);
            NativeInterface.step(60);
            check(NativeInterface.screenName().equals("play"), "the start button leads into play");
            check(NativeInterface.currentMusic().equals(PLAY_MUSIC) && !NativeInterface.isMusicPaused(),
                  "the play music runs");
            check(!NativeInterface.isPaused(), "play is not paused");

            pauseAndContinue("pause button", () -> tap(PAUSE_BUTTON));
            pauseAndContinue("back key", GameBridgeTest::pressBack);
            pauseAndContinue("pause button again", () -> tap(PAUSE_BUTTON));

            results();
            grantsInPlay(startGold + 500);

            NativeInterface.quit();
            check(!NativeInterface.isRunning() && NativeInterface.screenName().isEmpty(), "quit ends the game");
            check(Files.isRegularFile(data.resolve("settings.xml")), "quit saved the settings");
            NativeInterface.step(1);
            NativeInterface.javaResult(1, 0, 0, 0);
            check(ListenerProbe.takeHeard().isEmpty(), "a result after quit reaches no test listener");

            // What was granted was saved: a new game over the same folder has it.
            check(NativeInterface.start(assets.toString(), data.toString(), 1), "the game starts again");
            NativeInterface.step(FRAMES_TO_TITLE);
            check(NativeInterface.gold() == Integer.MAX_VALUE && NativeInterface.shots(2) == 35
                      && NativeInterface.shots(5) == 30,
                  "the grants were saved: " + NativeInterface.gold() + ", " + NativeInterface.shots(2) + ", "
                      + NativeInterface.shots(5));
            NativeInterface.quit();
        } finally {
            try (Stream<Path> files = Files.walk(data)) {
                files.sorted(Comparator.reverseOrder()).forEach(path -> path.toFile().delete());
            }
        }

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}

// Loads the bridge probe library into this Java VM and checks what the engine's Java bridge does:
// the load routine keeps the VM and runs the start-up hook once, a static void method is called
// exactly once per call, and missing classes or methods do nothing and leave no exception pending.
public class JavaBridgeProbe {
    // What JavaBridgeProbe.call returns: bit 0 set when the bridge reported a call, bit 1 set when a
    // Java exception was still pending after it.
    static final int CALLED = 1;
    static final int EXCEPTION_PENDING = 2;

    static int pings = 0;
    static int threadPings = 0;
    static int passed = 0;
    static int failed = 0;

    public static void ping() {
        pings++;
    }

    public static void pingFromThread() {
        threadPings++;
    }

    public static void fail() {
        throw new IllegalStateException("thrown on purpose");
    }

    public static void takesAnArgument(int value) {
        pings += 100;
    }

    public void notStatic() {
        pings += 1000;
    }

    static native int startupRuns();

    static native boolean vmKeptBeforeStartup();

    static native int call(String className, String methodName);

    static native int callFromNewThread(String className, String methodName);

    static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    public static void main(String[] args) {
        System.loadLibrary("gs_jvm_bridge_probe");
        check(startupRuns() == 1, "the load routine runs the start-up hook once");
        check(vmKeptBeforeStartup(), "the VM is kept before the start-up hook runs");

        check(call("JavaBridgeProbe", "ping") == CALLED, "a static void method is called");
        check(pings == 1, "the static method ran exactly once");

        String[][] missing = {
            {"no/such/Class", "ping"},
            {"JavaBridgeProbe", "noSuchMethod"},
            {"JavaBridgeProbe", "takesAnArgument"},
            {"JavaBridgeProbe", "notStatic"},
            {"JavaBridgeProbe", "fail"},
            {"", ""},
        };
        for (String[] target : missing) {
            check(call(target[0], target[1]) == 0,
                  target[0] + "." + target[1] + ": nothing called, no exception pending");
        }
        check(pings == 1, "the missing targets called nothing");

        check(callFromNewThread("JavaBridgeProbe", "pingFromThread") == CALLED, "a thread the VM does not know");
        check(threadPings == 1, "the method ran once on that thread");
        check(callFromNewThread("no/such/Class", "ping") == 0, "a missing class on that thread");

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}

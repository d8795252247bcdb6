// The bridge's listener list and its result path, with no Java VM present.
#include "game/bridge/CallJava.h"

#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "game/app/AppManager.h"
#include "support/GameFixture.h"

#include <jni.h>
#include <string>
#include <vector>

// Declared here so that the first test can call the exported entry point like an ordinary
// function; extern "C" keeps the name unmangled, which the linker needs to match it with the
// bridge's definition.
extern "C" JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_javaResult(JNIEnv*, jclass, jint, jint,
                                                                                jint, jint);

namespace {

// Writes down every result it hears, as "<name>:<code>,<result1>,<result2>".
struct Recorder : IEventListener {
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool removeSelfOnFirst = false;

    // The event's data must point to at least three int32_t values in the order code, result1,
    // result2. They are turned into text at once, so the log does not depend on how long the
    // payload lives. With name "1", which "a" and values 7, -1, 5 the entry is "1a:7,-1,5".
    void record(const Event& event, const char* which) {
        const auto* values = static_cast<const int32_t*>(event.data);
        log->push_back(name + which + ":" + std::to_string(values[0]) + "," + std::to_string(values[1]) +
                       "," + std::to_string(values[2]));
    }
    void onA(const Event& event, const EventResult*) {
        record(event, "a");
        if (removeSelfOnFirst) {
            // Logged first, then removed, so the result in hand is still recorded. The removal
            // happens inside the bridge's delivery and changes the listener list while it is being
            // walked.
            CallJava::sharedInstace()->removeListener(this, &Recorder::onA);
        }
    }
    void onB(const Event& event, const EventResult*) { record(event, "b"); }
};

class CallJavaTest : public GameFixture {
protected:
    void SetUp() override {
        makeHost();
        // The bridge is shared by the whole process, so pairs registered earlier would also hear
        // this test's results and upset the counts.
        CallJava::sharedInstace()->listeners->removeAll();
    }
    void TearDown() override {
        // The recorders are locals of the test bodies and are already destroyed here, while the
        // list may still hold pointers to them. It is emptied before the base tear-down runs.
        CallJava::sharedInstace()->listeners->removeAll();
        GameFixture::TearDown();
    }
    // One log serves all recorders of a test, so the order between different listeners can be
    // checked as well.
    std::vector<std::string> log;
};

TEST_F(CallJavaTest, AResultWithNobodyListeningStillResumesTheAudio) {
    AppManager* settings = AppManager::sharedInstance();
    settings->musicEnabled = true;
    settings->soundEnabled = true;
    settings->playMusic("sound/changjing1.mp3", true);
    engine::AudioPlayer::instance().pauseMusic();
    // Drops the calls made by the set-up, so that the list below holds just what the result itself
    // causes.
    audio().clear();

    Java_com_brelk_jni_NativeInterface_javaResult(nullptr, nullptr, 1, 2, 3, 4);

    std::vector<std::string> names;
    for (const auto& call : audio().calls()) {
        names.push_back(call.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"resumeMusic", "resumeAllEffects"}));
    EXPECT_FALSE(audio().isMusicPaused());
}

TEST_F(CallJavaTest, ResultsReachEveryPairInOrderWithCodeAndBothResults) {
    // Aggregate initialisation: the empty braces are for the IEventListener base, then come log
    // and name; removeSelfOnFirst keeps its default of false.
    Recorder first{{}, &log, "1"};
    Recorder second{{}, &log, "2"};
    CallJava* bridge = CallJava::sharedInstace();
    bridge->addListener(&first, &Recorder::onA);
    bridge->addListener(&second, &Recorder::onB);
    bridge->addListener(&first, &Recorder::onA); // no duplicate check: heard twice

    // The second argument, 99, does not appear in the three values a listener reads: the payload
    // is 7, -1, 5.
    bridge->javaBack(7, 99, -1, 5);

    EXPECT_EQ(log, (std::vector<std::string>{"1a:7,-1,5", "2b:7,-1,5", "1a:7,-1,5"}));
}

TEST_F(CallJavaTest, RemovingWithANullCallbackDropsEveryPairOfTheListener) {
    Recorder first{{}, &log, "1"};
    Recorder second{{}, &log, "2"};
    CallJava* bridge = CallJava::sharedInstace();
    bridge->addListener(&first, &Recorder::onA);
    bridge->addListener(&first, &Recorder::onB);
    bridge->addListener(&second, &Recorder::onB);

    bridge->removeListener(&first, nullptr);
    bridge->javaBack(1, 0, 0, 0);

    EXPECT_EQ(log, (std::vector<std::string>{"2b:1,0,0"}));
}

TEST_F(CallJavaTest, RemovingOnePairLeavesTheListenersOtherPairs) {
    Recorder first{{}, &log, "1"};
    CallJava* bridge = CallJava::sharedInstace();
    bridge->addListener(&first, &Recorder::onA);
    bridge->addListener(&first, &Recorder::onB);
    bridge->addListener(&first, &Recorder::onA);

    bridge->removeListener(&first, &Recorder::onA);
    bridge->javaBack(2, 0, 0, 0);

    // One call takes out both copies of the first/onA pair: of three registered pairs just
    // first/onB is left.
    EXPECT_EQ(log, (std::vector<std::string>{"1b:2,0,0"}));
    EXPECT_EQ(bridge->listeners->count(), 1u);
}

TEST_F(CallJavaTest, AListenerThatRemovesItselfDoesNotStopTheOthersHearingTheSameResult) {
    // The quitter is registered ahead of the stayer, so the list shrinks while the stayer is still
    // waiting for result 3. Result 4 then shows that the quitter is really gone.
    Recorder quitter{{}, &log, "q", true};
    Recorder stayer{{}, &log, "s"};
    CallJava* bridge = CallJava::sharedInstace();
    bridge->addListener(&quitter, &Recorder::onA);
    bridge->addListener(&stayer, &Recorder::onB);

    bridge->javaBack(3, 0, 0, 0);
    bridge->javaBack(4, 0, 0, 0);

    EXPECT_EQ(log, (std::vector<std::string>{"qa:3,0,0", "sb:3,0,0", "sb:4,0,0"}));
}

TEST_F(CallJavaTest, ShowAdWithoutAJavaVmIsCountedAndDoesNothingElse) {
    CallJava* bridge = CallJava::sharedInstace();
    // The counter lives on the shared bridge and may already be above zero, so the test measures
    // the difference.
    const int before = bridge->showAdRequests;
    audio().clear();
    bridge->showAd();
    EXPECT_EQ(bridge->showAdRequests, before + 1);
    EXPECT_TRUE(audio().calls().empty());
}

} // namespace

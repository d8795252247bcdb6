// The reporting mechanism: who receives what, when nobody listens, and a handler that destroys its
// sender.
#include "game/events/EventSender.h"

#include "game/events/IEventListener.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Passes itself as the sender, so a handler may cast event.sender back to Reporter.
class Reporter : public EventSender {
public:
    void report(int32_t tag, int32_t type, void* data = nullptr, int32_t value = 0) {
        sendEvent(this, tag, type, data, value);
    }
};

// Something with state of its own before the listener part, as every game listener has (its engine
// layer comes first), so the listener part does not start at the object's address.
struct Padding {
    virtual ~Padding() = default;
    double weight[3] = {1, 2, 3};
};

// Keep Padding as the first base: the listener part then sits at an offset, and a handler called
// with an unadjusted pointer shows up in self.
class Recorder : public Padding, public IEventListener {
public:
    void onEvent(const Event& event, const EventResult* result) {
        self.push_back(this);
        // The event is stored by value, so it can still be read after the sender is gone, though
        // its sender pointer may dangle by then.
        events.push_back(event);
        results.push_back(result);
        // Runs last, after the event is recorded, and is skipped when unset, because calling an
        // empty std::function throws.
        if (then) {
            then(event);
        }
    }
    void onOther(const Event& /*event*/, const EventResult* /*result*/) { ++others; }

    std::vector<const Recorder*> self;
    std::vector<Event> events;
    std::vector<const EventResult*> results;
    std::function<void(const Event&)> then;
    int others = 0;
};

// Its handler has the same name and parameters as Recorder::onEvent, so only the class tells the
// two apart in the equality test.
class OtherRecorder : public IEventListener {
public:
    void onEvent(const Event& /*event*/, const EventResult* /*result*/) {}
};

TEST(EventSender, DeliversTheWholeRecordToTheHandlerOfTheRightObject) {
    Recorder recorder;
    Reporter reporter;
    reporter.setListener(&recorder, &Recorder::onEvent);
    int payload = 0;
    // All four arguments differ, so two swapped fields would fail the checks below; -3 also shows
    // that the sign survives.
    reporter.report(7, 1, &payload, -3);

    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.self[0], &recorder);
    const IEventListener::Event& event = recorder.events[0];
    EXPECT_EQ(event.sender, &reporter);
    EXPECT_EQ(event.senderTag, 7);
    EXPECT_EQ(event.type, 1);
    EXPECT_EQ(event.data, &payload);
    EXPECT_EQ(event.value, -3);
    EXPECT_EQ(recorder.results[0], nullptr);
    EXPECT_EQ(recorder.others, 0);
}

TEST(EventSender, SendsNothingWhenNobodyListens) {
    Recorder recorder;
    struct Case {
        const char* name;
        std::function<void(Reporter&)> wire;
    };
    const Case cases[] = {
        {"never wired",
         [](Reporter&) {
         }},
        {"listener without callback",
         [&](Reporter& r) {
             r.listener = &recorder;
         }},
        {"callback without listener",
         [&](Reporter& r) {
             r.setListener(&recorder, &Recorder::onEvent);
             r.listener = nullptr;
         }},
        {"wired, then cleared",
         [&](Reporter& r) {
             r.setListener(&recorder, &Recorder::onEvent);
             r.clearListener();
         }},
        {"null handler",
         [&](Reporter& r) {
             // The class is spelled out because a bare nullptr gives the compiler no handler type
             // to deduce it from.
             r.setListener<Recorder>(&recorder, nullptr);
         }},
    };
    // Each case gets a fresh reporter but shares the recorder, which is not emptied: a delivery in
    // one case fails the later ones too, so look at the first name reported.
    for (const Case& c : cases) {
        Reporter reporter;
        c.wire(reporter);
        reporter.report(1, 0);
        EXPECT_TRUE(recorder.events.empty()) << c.name;
    }
}

TEST(EventSender, HandlerMayDestroyTheSender) {
    Recorder recorder;
    // The handler frees this object, so the test must neither delete it nor use it after report.
    auto* reporter = new Reporter();
    reporter->setListener(&recorder, &Recorder::onEvent);
    recorder.then = [](const IEventListener::Event& event) {
        delete static_cast<Reporter*>(event.sender);
    };
    // Under AddressSanitizer any touch of the sender after the handler would fail here.
    reporter->report(0, 1);
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST(EventCallback, EqualOnlyForTheSameHandlerOfTheSameClass) {
    const EventCallback on(&Recorder::onEvent);
    EXPECT_TRUE(on == EventCallback(&Recorder::onEvent));
    EXPECT_FALSE(on == EventCallback(&Recorder::onOther));
    EXPECT_FALSE(on == EventCallback(&OtherRecorder::onEvent));
    EXPECT_FALSE(on == nullptr);
    EXPECT_TRUE(EventCallback() == nullptr);
    EXPECT_TRUE(EventCallback(nullptr) == EventCallback());
    // A null pointer of the full handler type must also compare as no callback, just like a plain
    // nullptr.
    EXPECT_TRUE(
        EventCallback(
            static_cast<void (Recorder::*)(const IEventListener::Event&, const IEventListener::EventResult*)>(
                nullptr)) == nullptr);
}

} // namespace

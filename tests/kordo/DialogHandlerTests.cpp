/*
 * Raises dialogs on a live libVLC instance and checks the events and answers that pass through
 * DialogHandler. EngineDialogs plays the engine's side: a login or question blocks a thread of its
 * own, the handler turns it into an event on a stream, and the test answers through the request
 * carried by that event. The answer then comes back through the future. Copies of a request,
 * progress updates and cancel events refer to the dialog by a shared identity, which can be used
 * up once. Tests therefore read the event first, answer next, and collect the future last.
 */
#include "Kordo/Media/DialogHandler.h"

#include "Kordo/Media/DialogIDRegistry.h"
#include "tests/kordo/EngineDialogs.h"
#include "tests/support/TestSupport.h"
#include "Kordo/Base/VLCInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace kordo {
namespace {

using namespace std::chrono_literals;

// A failed creation is recorded here without stopping the test and comes back as null, so callers
// must check the pointer before using it.
std::shared_ptr<VLCInstance> makeInstance()
{
    auto instance = VLCInstance::create({QStringLiteral("--quiet"), QStringLiteral("--aout=adummy"),
                                         QStringLiteral("--vout=vdummy")});
    EXPECT_TRUE(instance.has_value());
    return instance.value_or(nullptr);
}

// Throws instead of returning an empty event, so callers can use the result directly; GoogleTest
// reports the exception as a failure of the running test. The deadline keeps a missing event from
// hanging the run.
DialogEvent nextEvent(EventStream<DialogEvent>& stream)
{
    auto event = stream.nextBefore(std::chrono::steady_clock::now() + zivo::test::timeBound(10s));
    if (!event)
        throw std::runtime_error("no dialog event arrived");
    return std::move(*event);
}

// Gives each test its own instance, a handler registered on it and a stream opened before any
// dialog is raised, so the first dialog's event is already being listened for.
class DialogHandlerTests : public testing::Test {
protected:
    void SetUp() override
    {
        instance = makeInstance();
        ASSERT_TRUE(instance);
        handler = std::make_unique<DialogHandler>(instance);
        events.emplace(handler->events());
    }

    // Declared first and so destroyed last, after the stream and the handler that were built on
    // it.
    std::shared_ptr<VLCInstance> instance;
    // Ended before the engine waits below are collected: ending it cancels what they wait for.
    std::unique_ptr<DialogHandler> handler;
    // Optional because the stream can be made once SetUp has a handler to ask for it. It outlives
    // a reset handler, which lets tests read the events left behind.
    std::optional<EventStream<DialogEvent>> events;
};

TEST(DialogRegistrationTests, OneHandlerPerInstanceAndTheRegistrationIsFreedWhenItEnds)
{
    auto instance = makeInstance();
    ASSERT_TRUE(instance);
    const test::EngineDialogs engine(instance->pointer());
    auto first = std::make_unique<DialogHandler>(instance);
    EXPECT_TRUE(first->registrationToken().has_value());

    DialogHandler second(instance);
    // The instance already has a handler, so this one gets no token. Its stream has ended from the
    // start: a deadline of now turns the read into a poll, and the stream counts as drained.
    EXPECT_FALSE(second.registrationToken().has_value());
    auto inert = second.events();
    EXPECT_FALSE(inert.nextBefore(std::chrono::steady_clock::now()).has_value());
    EXPECT_TRUE(inert.isDrained());

    auto firstEvents = first->events();
    engine.showError("Title", "Message");
    EXPECT_EQ(nextEvent(firstEvents).kind(), DialogEvent::Kind::error);

    first.reset();
    // An empty result alone could also mean that the deadline passed. The drained check that
    // follows tells an ended stream from a silent one.
    EXPECT_TRUE(firstEvents.nextBefore(std::chrono::steady_clock::now() + zivo::test::timeBound(10s)) == std::nullopt);
    EXPECT_TRUE(firstEvents.isDrained());

    // Registering again on the same instance works because ending the first handler freed its
    // place. The second handler still exists but never held it.
    DialogHandler third(instance);
    ASSERT_TRUE(third.registrationToken().has_value());
    auto thirdEvents = third.events();
    engine.showError("Again", "Later");
    EXPECT_EQ(nextEvent(thirdEvents).errorDetails()->title, QStringLiteral("Again"));
}

TEST_F(DialogHandlerTests, ErrorDialogBecomesAnErrorEventWithRepairedText)
{
    // The byte 0xFF cannot occur in UTF-8, so it is replaced by one U+FFFD while the text around
    // it is kept.
    test::EngineDialogs(instance->pointer()).showError("Broken \xff title", "Your input can't be opened");
    const auto details = nextEvent(*events).errorDetails();
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->title, QStringLiteral("Broken \uFFFD title"));
    EXPECT_EQ(details->message, QStringLiteral("Your input can't be opened"));
}

TEST_F(DialogHandlerTests, LoginIsAnsweredOnceAcrossCopiesOfItsIdentity)
{
    struct Case {
        const char* defaultUsername;
        QString expectedUsername;
        bool askStore;
    };
    // A null default user name must arrive as an empty string. The two rows also cover both values
    // of askStore, which has to survive the way to the request and back in the answer.
    const Case cases[] = {{nullptr, QString(), true}, {"alice", QStringLiteral("alice"), false}};
    for (const auto& check : cases) {
        auto answered = test::EngineDialogs(instance->pointer()).login("Sign in", "Server wants a password",
                                                                       check.defaultUsername, check.askStore);
        const auto request = nextEvent(*events).loginRequest();
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->title, QStringLiteral("Sign in"));
        EXPECT_EQ(request->text, QStringLiteral("Server wants a password"));
        EXPECT_EQ(request->defaultUsername, check.expectedUsername);
        EXPECT_TRUE(request->defaultUsername.isEmpty() == (check.defaultUsername == nullptr));
        EXPECT_EQ(request->askStore, check.askStore);

        // The copy shares the original's identity, so answering through it uses the dialog up for
        // both. The later post of "eve" and the dismissal are refused, and the engine receives
        // "bob".
        const LoginRequest copy = *request;
        EXPECT_TRUE(copy.post(QStringLiteral("bob"), QStringLiteral("sécret"), check.askStore));
        EXPECT_FALSE(request->post(QStringLiteral("eve"), QStringLiteral("other"), false));
        EXPECT_FALSE(request->dismiss());

        // Collected after the post because the engine's thread waits until the dialog is answered;
        // asking earlier would block this thread before it could answer.
        const auto answer = answered.get();
        EXPECT_EQ(answer.result, 1);
        EXPECT_EQ(answer.username, "bob");
        EXPECT_EQ(answer.password, "sécret");
        EXPECT_EQ(answer.store, check.askStore);
    }
}

TEST_F(DialogHandlerTests, QuestionTypesMapAndAnOutOfRangeActionLeavesTheQuestionOpen)
{
    struct Case {
        int engineType;
        QuestionType type;
    };
    // Engine type 7 matches none of the three mapped values and falls back to normal.
    const Case cases[] = {{0, QuestionType::normal},
                          {1, QuestionType::warning},
                          {2, QuestionType::critical},
                          {7, QuestionType::normal}};
    for (const auto& check : cases) {
        auto chosen = test::EngineDialogs(instance->pointer()).question(check.engineType, "Question", "Go on?", "Cancel",
                                                                        "Yes", nullptr);
        const auto request = nextEvent(*events).questionRequest();
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->type, check.type);
        EXPECT_EQ(request->cancelText, QStringLiteral("Cancel"));
        EXPECT_EQ(request->action1Text, QStringLiteral("Yes"));
        EXPECT_FALSE(request->action2Text.has_value());

        // 2147483648 is 2^31, one more than a 32-bit signed int can hold. It must be refused
        // before the dialog is taken, or the valid answer on the next line would fail too.
        EXPECT_FALSE(request->post(2147483648));
        EXPECT_TRUE(request->post(1));
        EXPECT_FALSE(request->post(1));
        EXPECT_EQ(chosen.get(), 1);
    }
}

TEST_F(DialogHandlerTests, QuestionWithoutCancelTextIsIgnored)
{
    const test::EngineDialogs engine(instance->pointer());
    EXPECT_EQ(engine.questionCancelledAtOnce(0, "Question", "No way out", nullptr), 0);
    // The engine cancelled the question it had shown; its display never became an event.
    const auto first = nextEvent(*events);
    EXPECT_EQ(first.kind(), DialogEvent::Kind::cancel);
    // The cancel event still carries an identity, but no engine dialog is left to take from it.
    EXPECT_EQ(first.cancelledDialogID()->take(), nullptr);
}

TEST_F(DialogHandlerTests, ProgressAndItsUpdatesShareOneDialog)
{
    const test::EngineDialogs engine(instance->pointer());
    auto dialog = engine.showProgress("Copying", "Starting", false, 0.25f, "Stop");
    ASSERT_NE(dialog, nullptr);
    const auto info = nextEvent(*events).progressInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->title, QStringLiteral("Copying"));
    EXPECT_EQ(info->text, QStringLiteral("Starting"));
    EXPECT_FALSE(info->isIndeterminate);
    EXPECT_FLOAT_EQ(info->position, 0.25f);
    EXPECT_EQ(info->cancelText, QStringLiteral("Stop"));

    engine.updateProgress(dialog, 0.5f, "Halfway");
    const auto update = nextEvent(*events).progressUpdate();
    ASSERT_TRUE(update.has_value());
    EXPECT_FLOAT_EQ(update->position, 0.5f);
    EXPECT_EQ(update->text, QStringLiteral("Halfway"));

    // The update refers to the same dialog as the first event, so dismissing through it leaves
    // nothing for info to dismiss.
    EXPECT_TRUE(update->dismiss());
    EXPECT_FALSE(info->dismiss());
    // Dismissing answers the dialog but does not give back the engine's handle; whoever displayed
    // the progress must still release it.
    engine.releaseProgress(dialog);
}

TEST_F(DialogHandlerTests, EngineCancelEndsTheDialogForEveryLaterAnswer)
{
    // Counts are compared with this starting value, so entries that were there before the test do
    // not disturb it.
    const auto entriesBefore = dialogIDRegistry::entryCount();
    const test::EngineDialogs engine(instance->pointer());
    auto dialog = engine.showProgress("Scanning", "Please wait", true, 0.0f, nullptr);
    const auto info = nextEvent(*events).progressInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(info->isIndeterminate);
    EXPECT_FALSE(info->cancelText.has_value());

    engine.releaseProgress(dialog);
    const auto cancelled = nextEvent(*events).cancelledDialogID();
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_FALSE(info->dismiss());
    EXPECT_EQ(cancelled->take(), nullptr);
    // Both info and cancelled are still alive here, so the entry went away because the dialog was
    // taken, not because its last identity was destroyed.
    EXPECT_EQ(dialogIDRegistry::entryCount(), entriesBefore);
}

TEST_F(DialogHandlerTests, RegistryForgetsADialogOnceItsLastIdentityIsGone)
{
    const auto entriesBefore = dialogIDRegistry::entryCount();
    auto chosen = test::EngineDialogs(instance->pointer()).question(0, "Question", "Keep?", "Cancel", "Keep", "Drop");
    {
        const auto request = nextEvent(*events).questionRequest();
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->action2Text, QStringLiteral("Drop"));
        EXPECT_EQ(dialogIDRegistry::entryCount(), entriesBefore + 1);
    }
    // The engine's thread lets go of its copy of the event once the broadcast returns.
    EXPECT_TRUE(zivo::test::waitUntil([&] { return dialogIDRegistry::entryCount() == entriesBefore; }));
    // The engine still waits: ending the handler cancels the question, which gets a fresh identity.
    handler.reset();
    EXPECT_EQ(chosen.get(), 0);
    const auto cancelled = nextEvent(*events);
    EXPECT_EQ(cancelled.kind(), DialogEvent::Kind::cancel);
}

TEST_F(DialogHandlerTests, EndingTheHandlerCancelsShownDialogsAndEndsItsStreams)
{
    auto answered = test::EngineDialogs(instance->pointer()).login("Sign in", "Pending", "carol", true);
    const auto request = nextEvent(*events).loginRequest();
    ASSERT_TRUE(request.has_value());
    handler.reset();
    EXPECT_EQ(answered.get().result, 0);
    // The cancel event was queued before the stream ended and can still be read. After it the
    // stream reports its end, and the request kept from before can no longer answer.
    EXPECT_EQ(nextEvent(*events).kind(), DialogEvent::Kind::cancel);
    EXPECT_FALSE(events->nextBefore(std::chrono::steady_clock::now() + zivo::test::timeBound(10s)).has_value());
    EXPECT_TRUE(events->isDrained());
    EXPECT_FALSE(request->post(QStringLiteral("carol"), QStringLiteral("late"), false));
}

// Answers from many threads at once, and the engine's own cancel among them: one wins per dialog.
TEST_F(DialogHandlerTests, ConcurrentAnswersUseEachDialogUpExactlyOnce)
{
    const test::EngineDialogs engine(instance->pointer());
    for (int round = 0; round < 40; ++round) {
        auto answered = engine.login("Sign in", "Race", nullptr, false);
        const auto request = nextEvent(*events).loginRequest();
        ASSERT_TRUE(request.has_value());
        std::atomic<int> accepted{0};
        {
            // Each jthread joins when the vector is destroyed, so leaving this block waits for all
            // four answers before the count is read. It also keeps the captured references valid.
            std::vector<std::jthread> answerers;
            for (int thread = 0; thread < 4; ++thread) {
                // The index is captured by value because the loop changes it while earlier threads
                // may still be starting. Even indexes post and odd ones dismiss.
                answerers.emplace_back([&, thread] {
                    const bool took = thread % 2 == 0 ? request->post(QStringLiteral("u"), QStringLiteral("p"), false)
                                                      : request->dismiss();
                    accepted += took ? 1 : 0;
                });
            }
        }
        EXPECT_EQ(accepted.load(), 1);
        // The result depends on the winner: 1 when a post got in first, 0 when a dismissal did. A
        // negative result would mean that the engine's wait failed.
        EXPECT_GE(answered.get().result, 0);
    }
}

} // namespace
} // namespace kordo

/*
 * Checks the text format that drives a run by frame numbers, from reading to playback. parse or
 * load turns the lines into actions or gives an error naming the line or file; play then takes the
 * current frame, puts due input on the shared InputQueue and returns the paths of due screenshots.
 * A wait line halts playback until the caller ends it, and the frames it held are added to
 * everything after it. The queue is shared by the whole process, so tests that play a script clear
 * it before and after.
 */
#include "input/InputScript.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TempFolder.h"
#include "input/InputQueue.h"

using fw::InputScript;
using fw::ScriptAction;

TEST(InputScriptTest, readsEveryActionWithItsFrameAndLine) {
    const char* text =
        "# press the demo button\n"
        "\n"
        "at 120 down 270 480\n"
        "at 125 move 300.5 480\n"
        "at 130 up 300 480\r\n"
        "at 200 key down 3\n"
        "at 201 key up 3\n"
        "at 205 remote down 5\n"
        "at 206 remote up 5\n"
        "at 210 back\n"
        "at 211 menu\n"
        "at 220 text Ann Lee  \n"
        "at 221 backspace\n"
        "at 300 screenshot shots/menu one.png\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse(text, "demo.script", script, error)) << error;
    using K = ScriptAction::Kind;
    struct Expect {
        K kind;
        long frame;
        int line;
    } expected[] = {
        {K::Down, 120, 3},       {K::Move, 125, 4},     {K::Up, 130, 5},     {K::KeyDown, 200, 6},
        {K::KeyUp, 201, 7},      {K::RemoteDown, 205, 8}, {K::RemoteUp, 206, 9}, {K::Back, 210, 10},
        {K::Menu, 211, 11},      {K::Text, 220, 12},    {K::Backspace, 221, 13}, {K::Screenshot, 300, 14},
    };
    const auto& actions = script.actions();
    // Stops here on a different count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(actions.size(), std::size(expected));
    for (size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i].kind, expected[i].kind) << i;
        EXPECT_EQ(actions[i].frame, expected[i].frame) << i;
        EXPECT_EQ(actions[i].line, expected[i].line) << i;
    }
    EXPECT_EQ(actions[1].viewPoint, fw::Vec2(300.5f, 480));
    EXPECT_EQ(actions[3].code, 3);
    // Spaces at the end are dropped, the one between the words is kept.
    EXPECT_EQ(actions[9].text, "Ann Lee");
    EXPECT_EQ(actions[11].text, "shots/menu one.png");
    EXPECT_EQ(script.lastFrame(), 300);
}

TEST(InputScriptTest, badLineStopsWithItsLineNumberAndReason) {
    struct Case {
        const char* text;
        // A fragment to look for, not the whole message, which is why some entries end early. The
        // "s" in front is the script name passed to parse.
        const char* error;
    } cases[] = {
        {"at 5 back\nat x back\n", "s:2: frame \"x\" is not a whole number"},
        {"at 5 back\nat 4 back\n", "s:2: frame 4 comes before frame 5"},
        {"press 3\n", "s:1: a line must start with \"at FRAME\""},
        {"at 3 jump\n", "s:1: unknown action \"jump\""},
        {"at 3 down 10\n", "s:1: down needs two coordinates"},
        {"at 3 down 10 ten\n", "s:1: coordinates must be numbers"},
        {"at 3 down 10 -1\n", "s:1: coordinates must not be negative"},
        {"at 3 down 1 1 1\n", "s:1: unexpected \"1\""},
        {"at 3 move 1 1\n", "s:1: move without a touch down"},
        {"at 3 down 1 1\nat 4 down 1 1\n", "s:2: down while the touch is already down"},
        {"at 3 key press 3\n", "s:1: expected \"key down N\""},
        {"at 3 key down three\n", "s:1: \"three\" is not a key number"},
        {"at 3 back now\n", "s:1: unexpected \"now\""},
        {"at 3\n", "s:1: expected \"at FRAME ACTION"},
        {"at 3 text\n", "s:1: text needs something to type"},
        {"at 3 text   \n", "s:1: text needs something to type"},
        {"at 3 screenshot \n", "s:1: screenshot needs a file path"},
        {"at -1 back\n", "s:1: frame \"-1\" is not a whole number >= 0"},
        {"at 5 back\nat 9223372036854775807 back\n",
         "s:2: frame 9223372036854775807 lies beyond frame 100000000"},
        {"at 100000001 back\n", "s:1: frame 100000001 lies beyond frame 100000000, the last a run can reach"},
        {"at 3 wait shows GameOver\n", "s:1: expected \"wait SECONDS WHAT\""},
        {"at 3 wait 0 shows GameOver\n",
         "s:1: expected \"wait SECONDS WHAT\", SECONDS the most to wait (1 to 3600)"},
        {"at 3 wait 3601 shows GameOver\n", "s:1: expected \"wait SECONDS WHAT\""},
        {"at 3 wait 30\n", "s:1: expected \"wait SECONDS WHAT\""},
        {"at 3 quit now\n", "s:1: unexpected \"now\""},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "s", script, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
        // Lines read before the bad one must not remain: "at 5 back" in the first case is valid,
        // yet no action is left.
        EXPECT_TRUE(script.actions().empty());
    }
}

// Only a regular file of at most 16 MiB is read: a device would be read for ever, a pipe with no
// writer would hang the run, and a directory is no script at all.
TEST(InputScriptTest, anythingButASmallRegularFileIsRefused) {
    test::TempFolder folder;
    const std::string fifo = folder.file("pipe");
    // Nothing ever writes to this pipe, so a load that opened and read it in the ordinary way
    // would block the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A single long comment line, valid as a script, so its size is the only ground for refusing
    // it.
    const std::string big = folder.write("big.script", std::string(InputScript::kMostBytes + 1, '#'));
    // "at 1 back" with its line end is 10 bytes, so the filler brings the file to exactly
    // kMostBytes. Together with the file above it pins the limit to the byte.
    const std::string exact = folder.write("exact.script", "at 1 back\n" + std::string(InputScript::kMostBytes - 10, '#'));
    struct Case {
        std::string path;
        const char* error;
    } cases[] = {
        {"/nonexistent/dir/x.script", "cannot open the script file"},
        {"/dev/zero", "is a character device, not a script file"},
        {"/dev/urandom", "is a character device, not a script file"},
        {folder.path(), "is a directory, not a script file"},
        {fifo, "is a pipe, not a script file"},
        {big, "larger than 16 MiB, the most a script may be"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::load(c.path, script, error)) << c.path;
        // rfind with position 0 can only match at the start, so this says that the message begins
        // with the path.
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << " gave: " << error;
    }
    InputScript script;
    std::string error;
    EXPECT_TRUE(InputScript::load(exact, script, error)) << error;
    EXPECT_EQ(script.actions().size(), 1u) << "a script of exactly the most bytes is read";
}

// A screenshot goes into a folder the user made: a missing one is an error naming it, before the
// run, and nothing is created on the way.
TEST(InputScriptTest, aScreenshotIntoAMissingFolderIsRefusedAndCreatesNothing) {
    test::TempFolder folder;
    // Two levels are missing, so the check on "no" below would catch even a partly created path.
    const std::string missing = folder.file("no/such");
    const std::string path = folder.write("shots.script", "at 1 screenshot " + folder.file("here.png") +
                                                              "\nat 2 screenshot " + missing + "/there.png\n");
    InputScript script;
    std::string error;
    EXPECT_FALSE(InputScript::load(path, script, error));
    EXPECT_NE(error.find(path + ":2: the folder \"" + missing + "\" of screenshot"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder.file("no")));
    std::filesystem::create_directories(missing);
    // The same file loads once the folder exists, so the missing folder was the only objection.
    EXPECT_TRUE(InputScript::load(path, script, error)) << error;
}

TEST(InputScriptTest, playQueuesEachFrameOnceAndReturnsItsScreenshots) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse("at 2 down 1 2\nat 2 text A\nat 4 up 1 2\nat 4 screenshot a.png\n"
                                   "at 4 screenshot b.png\n",
                                   "s", script, error));
    auto* queue = fw::InputQueue::getInstance();
    queue->clear();
    EXPECT_TRUE(script.play(1).empty());
    EXPECT_EQ(queue->size(), 0u);
    // Both actions of frame 2 are queued by a single call, and nothing is returned because neither
    // is a screenshot.
    EXPECT_TRUE(script.play(2).empty());
    EXPECT_EQ(queue->size(), 2u);
    // Screenshots are handed back in script order instead of being queued, so frame 4 adds just
    // its "up" and the queue grows from 2 to 3.
    EXPECT_EQ(script.play(4), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(queue->size(), 3u);
    EXPECT_TRUE(script.play(5).empty());
    queue->clear();
}

// A wait stops the script where it stands: nothing after it plays until it ends, and then every
// later line plays as many frames behind its number as the wait held.
TEST(InputScriptTest, aWaitHoldsTheRestOfTheScriptAndShiftsItByTheFramesWaited) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(
        InputScript::parse("at 2 back\nat 5 wait 10 shows GameOver\nat 5 menu\nat 7 screenshot a.png\n"
                           "at 9 quit\n",
                           "s", script, error))
        << error;
    // Refers to the element inside the script, so waitingOn can be compared by address below. It
    // must not be used after the script is parsed again.
    const ScriptAction& wait = script.actions()[1];
    EXPECT_EQ(wait.kind, ScriptAction::Kind::Wait);
    EXPECT_EQ(wait.code, 10);
    EXPECT_EQ(wait.text, "shows GameOver");
    auto* queue = fw::InputQueue::getInstance();
    queue->clear();
    for (long frame = 1; frame <= 4; ++frame) script.play(frame);
    // The one entry is the "back" of frame 2; the wait isn't due until frame 5.
    EXPECT_EQ(queue->size(), 1u);
    EXPECT_EQ(script.waitingOn(), nullptr);
    script.play(5);
    ASSERT_EQ(script.waitingOn(), &wait) << "reached at its frame";
    EXPECT_EQ(queue->size(), 1u) << "the line of the same frame after it waits too";
    // Calling play during a wait is harmless and yields nothing, so a caller can go on calling it
    // each frame while it checks the condition.
    for (long frame = 6; frame <= 8; ++frame) EXPECT_TRUE(script.play(frame).empty());
    EXPECT_EQ(queue->size(), 1u);
    EXPECT_FALSE(script.finished());
    // The wait began on frame 5 and ends on 8, so it held 8 - 5 = 3 frames. From here a line is
    // due 3 frames after its number: the menu on 8, the screenshot on 10, the quit on 12.
    script.endWait(8);
    EXPECT_EQ(script.heldFrames(), 3);
    // Frame 8 is played a second time on purpose: the first call was still held, and this one
    // releases the menu.
    EXPECT_TRUE(script.play(8).empty());
    EXPECT_EQ(queue->size(), 2u) << "frame 5's menu plays the frame the wait ends";
    EXPECT_TRUE(script.play(9).empty());
    EXPECT_EQ(script.play(10), std::vector<std::string>{"a.png"}) << "frame 7, three frames late";
    // Frame 11 stands for script frame 8, one short of the quit on 9.
    script.play(11);
    EXPECT_FALSE(script.quitAsked());
    script.play(12);
    EXPECT_TRUE(script.quitAsked());
    EXPECT_TRUE(script.finished());
    queue->clear();

    // A wait that holds at once moves nothing on.
    ASSERT_TRUE(InputScript::parse("at 3 wait 5 window 10 10\nat 3 back\n", "s", script, error)) << error;
    // This call stops at the wait and the one after endWait plays the "back" of the same frame.
    // Nothing is held, 3 - 3 = 0, which also shows that parsing anew dropped the 3 frames of the
    // earlier script.
    script.play(3);
    script.endWait(3);
    script.play(3);
    EXPECT_EQ(script.heldFrames(), 0);
    EXPECT_EQ(queue->size(), 1u);
    queue->clear();
}

// The start-up road: command line, open dialog, open routine and what follows the show's end.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <unistd.h>

#include "docmodel/tests/support/native_composer.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "scratch.h"
#include "shell/viewer_app.h"

namespace {

using shell::CPemoraViewerApp;

std::string Native() {
    const std::vector<uint8_t> bytes = native_test::SampleFile().Build();
    return std::string(bytes.begin(), bytes.end());
}

class ScriptedDialog final : public shell::PresentationDialog {
  public:
    std::deque<std::optional<std::string>> answers;  // nullopt: Cancel
    int prompts = 0;
    bool Prompt(std::filesystem::path& path) override {
        ++prompts;
        if (answers.empty() || !answers.front()) {
            if (!answers.empty()) answers.pop_front();
            return false;
        }
        path = *answers.front();
        answers.pop_front();
        return true;
    }
};

class QueueHost final : public shell::AppHost {
  public:
    std::deque<std::function<void()>> tasks;
    bool closed = false;
    void Post(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    void Close() override { closed = true; }
    void Drain() {
        while (!tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            task();
        }
    }
};

// Counts the shows started through its seam; each ends at once, as an unset seam does.
class ShowRecorder {
  public:
    shell::SlideShowSeam Seam() {
        return {[this](docmodel::CVelmarDoc& doc, int mode, const std::u16string& title, std::function<void()> ended) {
            ++shows;
            slides = doc.slides().count();
            lastTitle = title;
            EXPECT_EQ(mode, 0);
            ended();
        }};
    }
    int shows = 0;
    int slides = 0;
    std::u16string lastTitle;
};

struct RoadFixture : ::testing::Test {
    ScratchFolder dir;
    platform::RecordingMessageSink messages;
    platform::ScopedServices scope;
    QueueHost host;
    ScriptedDialog dialog;
    ShowRecorder recorder;

    RoadFixture() {
        scope.Messages(messages);
        dir.Write("good.pmx", Native());
        dir.Write("deck.pdf", Native());
        dir.Write("deck.PpS", Native());
        dir.Write("-dash.pmx", Native());
        dir.Write("bad.pmx", "not a presentation at all, just some bytes");
        dir.Write("empty.pmx", "");
        // Cut inside its masters: the slides read, the rest is gone.
        const std::string whole = Native();
        dir.Write("cut.pmx", whole.substr(0, whole.size() * 9 / 10));
        std::filesystem::create_directories(dir.path() / "folder.pmx");
    }
    std::string P(const std::string& name) const { return (dir.path() / name).string(); }
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const auto& m : messages.Messages()) ids.push_back(m.stringId);
        return ids;
    }
};

TEST(ViewerRoad, DocumentKindByExtension) {
    const struct {
        const char* path;
        int kind;
    } cases[] = {{"deck.PpS", 10}, {"a.ppt", 10}, {"b.POT", 10}, {"deck.pdf", 14}, {"x.PS", 14},
                 {"m.mmf", 15},    {"noext", 11}, {"a.pmx", 11}, {"dir.ppt/file", 11}, {"a.pptx", 11}};
    for (const auto& c : cases) EXPECT_EQ(shell::GetDocumentKindByExtension(c.path), c.kind) << c.path;
}

TEST(ViewerRoad, CommandLineSwitches) {
    using shell::ShellCommand;
    const struct {
        std::vector<std::string> args;
        ShellCommand command;
        const char* file;
    } cases[] = {
        {{}, ShellCommand::FileNew, ""},
        {{"f.pmx"}, ShellCommand::FileOpen, "f.pmx"},
        {{"/abs/f.pmx", "second.pmx"}, ShellCommand::FileOpen, "/abs/f.pmx"},
        {{"-p", "f.pmx"}, ShellCommand::Nothing, ""},
        {{"f.pmx", "-PT", "printer"}, ShellCommand::Nothing, ""},
        {{"-dde"}, ShellCommand::Nothing, ""},
        {{"-unregister"}, ShellCommand::Nothing, ""},
        {{"-unregserver"}, ShellCommand::Nothing, ""},
        {{"-embedding"}, ShellCommand::FileNew, ""},
        {{"-automation", "f.pmx"}, ShellCommand::FileOpen, "f.pmx"},
        {{"--", "-p"}, ShellCommand::FileOpen, "-p"},
    };
    for (const auto& c : cases) {
        const shell::CommandLine line = shell::ParseCommandLine(c.args);
        EXPECT_EQ(line.command, c.command) << ::testing::PrintToString(c.args);
        EXPECT_EQ(line.file, c.file) << ::testing::PrintToString(c.args);
    }
}

TEST_F(RoadFixture, Roads) {
    const struct {
        const char* name;
        std::vector<std::string> args;  // "@x" is the scratch file x
        std::vector<std::optional<std::string>> answers;
        bool runs;  // RunCommandLine's result: the loop runs
        int shows;
        int prompts;
        std::vector<uint32_t> messages;
        bool closed;  // after the posted end of the show
    } cases[] = {
        {"none + Cancel", {}, {std::nullopt}, false, 0, 1, {}, false},
        {"file", {"@good.pmx"}, {}, true, 1, 0, {}, true},
        {"-p f", {"-p", "@good.pmx"}, {}, false, 0, 0, {}, false},
        {"-dde", {"-dde"}, {}, false, 0, 0, {}, false},
        {"-embedding", {"-embedding"}, {std::nullopt}, false, 0, 1, {}, false},
        {"dash-named file after --", {"--", "@-dash.pmx"}, {}, true, 1, 0, {}, true},
        {"damaged on the command line", {"@bad.pmx"}, {}, false, 0, 0, {41582}, false},
        {"missing on the command line", {"@gone.pmx"}, {}, false, 0, 0, {41446}, false},
        {"a folder is no file", {"@folder.pmx"}, {}, false, 0, 0, {41446}, false},
        {"damaged from the dialog", {}, {"@bad.pmx", std::nullopt}, false, 0, 2, {41582}, false},
        {"dialog, show, dialog again", {}, {"@good.pmx", "@deck.pdf", std::nullopt}, true, 2, 3, {}, true},
        {"zero bytes", {"@empty.pmx"}, {}, true, 1, 0, {}, true},
        {"cut short: said once, then played", {"@cut.pmx"}, {}, true, 1, 0, {41582}, true},
        {"pdf name, native bytes", {"@deck.pdf"}, {}, true, 1, 0, {}, true},
        {"PowerPoint name, native bytes: not read natively", {"@deck.PpS"}, {}, false, 0, 0, {41582}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        host = QueueHost();
        dialog = ScriptedDialog();
        recorder.shows = 0;
        for (const auto& a : c.answers) dialog.answers.push_back(a && (*a)[0] == '@' ? P(a->substr(1)) : a);
        std::vector<std::string> args;
        for (const auto& a : c.args) args.push_back(a[0] == '@' ? P(a.substr(1)) : a);
        CPemoraViewerApp app(platform::Services::Current(), host, dialog, {}, recorder.Seam());
        EXPECT_EQ(app.RunCommandLine(shell::ParseCommandLine(args)), c.runs);
        host.Drain();
        EXPECT_EQ(recorder.shows, c.shows);
        EXPECT_EQ(dialog.prompts, c.prompts);
        EXPECT_EQ(Ids(), c.messages);
        EXPECT_EQ(host.closed, c.closed);
    }
}

TEST_F(RoadFixture, EmptyFileIsOneEmptySlideAndTheTitleNamesTheFile) {
    CPemoraViewerApp app(platform::Services::Current(), host, dialog, {}, recorder.Seam());
    ASSERT_TRUE(app.OpenAndShow(P("empty.pmx"), true));
    EXPECT_EQ(recorder.slides, 1);
    EXPECT_EQ(recorder.lastTitle, u"토브렐 슬라이드 슬라이드 쇼 - [empty.pmx]");
}

TEST_F(RoadFixture, NoSecondShowWhileOneRuns) {
    std::function<void()> end;
    int started = 0;
    shell::SlideShowSeam show{[&](docmodel::CVelmarDoc&, int, const std::u16string&, std::function<void()> e) {
        ++started;
        end = std::move(e);
    }};
    shell::CPemoraViewerDoc doc(platform::Services::Current());
    ASSERT_TRUE(doc.OnOpenDocument(P("good.pmx")));
    shell::CPemoraViewerView view(show);
    view.SetDocument(&doc);
    view.StartSlideShow(0, {});
    view.StartSlideShow(1, {});
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(view.ShowRunning());
    end();
    EXPECT_FALSE(view.ShowRunning());
    view.StartSlideShow(1, {});
    EXPECT_EQ(started, 2);
}

TEST(ViewerRoad, SharedBackBufferGrowsOnlyWhenTooSmall) {
    shell::SharedBackBuffer buffer;
    platform::Bitmap* first = buffer.Get(300, 200);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 300);
    EXPECT_EQ(first->Height(), 300);
    EXPECT_EQ(buffer.Get(250, 250), first);
    platform::Bitmap* grown = buffer.Get(100, 400);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->Width(), 400);
    EXPECT_EQ(buffer.Get(0, 0x7FFFFFFF), nullptr);
    buffer.Release();
    EXPECT_NE(buffer.Get(10, 10), nullptr) << "made anew after release";
}

// Typed names are tried with the program's extensions in their own folder, whatever the current one.
TEST(ViewerRoad, TypedNames) {
    const struct {
        const char* name;
        std::vector<std::string> files;  // in folder "a" unless they name another
        const char* typed;               // relative to the scratch folder
        const char* opens;               // empty: not found (message 31515, then Cancel)
    } cases[] = {
        {"bare name, ppt there", {"a/talk.ppt"}, "a/talk", "a/talk.ppt"},
        {"pmx wins over ppt", {"a/talk.ppt", "a/talk.pmx"}, "a/talk", "a/talk.pmx"},
        {"pps last", {"a/talk.pps"}, "a/talk", "a/talk.pps"},
        {"any case", {"a/talk.PMX"}, "a/talk", "a/talk.PMX"},
        {"typed extension replaced", {"a/talk.ppt"}, "a/talk.pmx", "a/talk.ppt"},
        {"exists as typed", {"a/talk.txt"}, "a/talk.txt", "a/talk.txt"},
        {"same name in the current folder only", {"b/talk.pmx"}, "a/talk", ""},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        std::filesystem::create_directories(dir.path() / "a");
        std::filesystem::create_directories(dir.path() / "b");
        for (const auto& f : c.files) dir.Write(f, "x");
        std::filesystem::current_path(dir.path() / "b");
        platform::RecordingMessageSink messages;
        platform::ScopedServices scope;
        scope.Messages(messages);
        ScriptedDialog dialog;
        dialog.answers = {(dir.path() / c.typed).string(), std::nullopt};
        std::filesystem::path path;
        const bool found = shell::AskForExistingFile(path, dialog, platform::Services::Current().Messages());
        std::filesystem::current_path(before);
        if (*c.opens) {
            EXPECT_TRUE(found);
            EXPECT_EQ(path, dir.path() / c.opens);
            EXPECT_TRUE(messages.Messages().empty());
        } else {
            EXPECT_FALSE(found);
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].stringId, 31515u);
            EXPECT_EQ(messages.Messages()[0].icon, platform::MessageIcon::Warning);
            EXPECT_EQ(dialog.prompts, 2);
        }
    }
}

}  // namespace

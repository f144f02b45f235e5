// The desktop registration check in scratch XDG folders: an existing editor keeps the file type,
// anything else is replaced by the viewer; registered programs are never run.
#include <gtest/gtest.h>

#include "scratch.h"
#include "shell/registration.h"

namespace {

struct Registration : ::testing::Test {
    ScratchFolder dir;
    shell::DesktopFolders folders;
    std::vector<std::vector<std::string>> runs;
    // Stands in for starting a tool: it notes the program and its arguments as one list and
    // reports success, so nothing is launched.
    shell::ToolRunner runner = [this](const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> call{program};
        call.insert(call.end(), args.begin(), args.end());
        runs.push_back(call);
        return true;
    };

    Registration() {
        folders.dataHome = dir.path() / "data";
        folders.configHome = dir.path() / "config";
        folders.dataDirs = {dir.path() / "system"};
    }
    // Makes handler.desktop the default for the viewer's document type. The text/plain and
    // text/html lines belong to other programs and must survive a change. `folder` puts the entry
    // in the user's data folder or, as "system", in one of the shared ones.
    void Handler(const std::string& exec, const std::string& folder = "data") {
        dir.Write("config/mimeapps.list", "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                                          "[Default Applications]\napplication/x-pemora-document=handler.desktop;\n"
                                          "text/html=firefox.desktop;\n");
        dir.Write(folder + "/applications/handler.desktop", "[Desktop Entry]\nType=Application\nExec=" + exec + "\n");
    }
    std::string Program(const std::string& relative) {
        dir.Write(relative, "#!/bin/sh\nexit 0\n");
        return (dir.path() / relative).string();
    }
};

TEST_F(Registration, ExecProgramFollowsTheQuotingRules) {
    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"pemora %f", "pemora"},
        {"/opt/x/pemora --dde %f", "/opt/x/pemora"},
        {"\"/opt/my editor/pemora\" \"%f\"", "/opt/my editor/pemora"},
        {"\"/opt/a\\\\\"b/pemora\" %f", "/opt/a\"b/pemora"},  // \\" in the file: an escaped quote
        {"\"/opt/my\\sdir/pemora\" %f", "/opt/my dir/pemora"},
        {"/opt/my\\sdir/pemora %f", "/opt/my"},  // an unquoted blank ends the program
        {"\"/unterminated", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shell::ExecProgram(c.exec), c.program) << c.exec;
}

TEST_F(Registration, AnExistingEditorKeepsTheType) {
    for (const std::string rel : {"bin/pemora", "my tools/PEMORA"}) {
        const std::string program = Program(rel);
        SCOPED_TRACE(rel);
        // The entry lies in the system folder, so it is found only if the search goes on past the
        // user's own data folder. The second path adds a blank and an upper-case name, so case
        // must not matter when the editor is recognised.
        Handler("\"" + program + "\" %f", "system");
        const std::string before = dir.Read("config/mimeapps.list");
        shell::CheckShellRegistration(folders, "/usr/bin/pemora-viewer", runner);
        EXPECT_EQ(dir.Read("config/mimeapps.list"), before);
        EXPECT_FALSE(std::filesystem::exists(folders.dataHome / "applications/pemora-viewer.desktop"));
        EXPECT_TRUE(runs.empty());
    }
}

TEST_F(Registration, AnythingElseIsReplaced) {
    const std::string other = Program("bin/other-viewer");
    // Neither the right name nor an existing file is enough alone: the first entry names the
    // editor but its file is gone, the second exists but is not the editor.
    const struct {
        const char* name;
        std::string exec;  // empty: no handler at all
    } cases[] = {
        {"editor missing", (dir.path() / "gone/pemora").string() + " %f"},
        {"another program", other + " %f"},
        {"none", ""},
        {"garbage entry", "\"\x01\x02 unterminated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case registered; otherwise the viewer's own files would
        // already be in place.
        std::filesystem::remove_all(dir.path() / "config");
        std::filesystem::remove_all(dir.path() / "data");
        runs.clear();
        if (!c.exec.empty()) Handler(c.exec);
        shell::CheckShellRegistration(folders, "/opt/viewer dir/pemora-viewer", runner);
        const std::string list = dir.Read("config/mimeapps.list");
        EXPECT_NE(list.find("application/x-pemora-document=pemora-viewer.desktop;"), std::string::npos) << list;
        // The former default has to be replaced, not merely listed after the viewer.
        EXPECT_EQ(list.find("handler.desktop"), std::string::npos);
        if (!c.exec.empty()) {
            EXPECT_NE(list.find("text/html=firefox.desktop;"), std::string::npos);
            EXPECT_NE(list.find("text/plain=gedit.desktop;"), std::string::npos);
        }
        const std::string entry = dir.Read("data/applications/pemora-viewer.desktop");
        // Exec is a command line, so the blank in the path needs quotes. TryExec below holds a
        // bare path and takes none.
        EXPECT_NE(entry.find("Exec=\"/opt/viewer dir/pemora-viewer\" %f\n"), std::string::npos) << entry;
        // Desktops pass over the entry once that program is gone.
        EXPECT_NE(entry.find("\nTryExec=/opt/viewer dir/pemora-viewer\n"), std::string::npos) << entry;
        // Reads the new files back through the lookup, so writing and parsing must agree on the
        // quoting.
        EXPECT_EQ(shell::DefaultHandlerProgram(folders), std::optional<std::string>("/opt/viewer dir/pemora-viewer"));
        EXPECT_NE(dir.Read("data/mime/packages/pemora-viewer.xml").find("<glob pattern=\"*.pmx\"/>"), std::string::npos);
        const std::vector<std::vector<std::string>> update{{"update-mime-database", (folders.dataHome / "mime").string()}};
        EXPECT_EQ(runs, update);
    }
}

TEST_F(Registration, TryExecEscapesThePathAsAStringValue) {
    shell::CheckShellRegistration(folders, "/opt/a\\b/pemora-viewer", runner);
    const std::string entry = dir.Read("data/applications/pemora-viewer.desktop");
    // The single backslash of the path is doubled in the file: /opt/a\b is written as /opt/a\\b.
    EXPECT_NE(entry.find("\nTryExec=/opt/a\\\\b/pemora-viewer\n"), std::string::npos) << entry;
}

TEST_F(Registration, ASecondStartLeavesTheMimeDatabaseAlone) {
    shell::CheckShellRegistration(folders, "/usr/bin/pemora-viewer", runner);
    shell::CheckShellRegistration(folders, "/usr/bin/pemora-viewer", runner);
    // One run for two starts: the first start calls the tool, the second finds the registration in
    // place and does not.
    EXPECT_EQ(runs.size(), 1u);
    const std::string list = dir.Read("config/mimeapps.list");
    // First and last occurrence coincide, so the second start must not add another entry for the
    // viewer.
    EXPECT_EQ(list.find("pemora-viewer.desktop"), list.rfind("pemora-viewer.desktop"));
}

}  // namespace

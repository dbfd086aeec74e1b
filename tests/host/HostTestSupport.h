/*
 * HostTestSupport.h - running pdehost's dialog in the test process: a scratch home (and, when
 * a test breaks the driver, a scratch copy of the staged root), and one call that runs a
 * script through the host library and gives back what it printed.
 */
#ifndef TESTS_HOST_SUPPORT_H
#define TESTS_HOST_SUPPORT_H

#include "HostDialog.h"

#include <HIToolbox/PlatformUI.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

/* A fresh folder removed with its contents when the object goes. */
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "pdehost-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        path_ = mkdtemp(buffer.data()) ? buffer.data() : "";
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

/* What one run of the dialog gave. */
struct HostRun {
    bool opened = false;
    bool ok = false;
    std::string out;
    std::string err;
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream stream(out);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }
};

inline std::string ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string &path, const std::string &text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/* Each test gets a scratch home and a clean user interface; the staged sample root is the
 * default driver root. */
class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformUIReset();
        ASSERT_FALSE(home_.path().empty());
        fs::create_directories(UserPrefs());
    }
    void TearDown() override { PlatformUIReset(); }

    std::string UserPrefs() const { return home_.path() + "/Library/Preferences"; }

    /* Options for the staged sample root and queue with the scratch home. */
    HostOptions DemoOptions() const
    {
        HostOptions options;
        options.demo = true;
        options.root = PDE_STAGE_ROOT;
        options.home = home_.path();
        return options;
    }

    /* Writes the administrator preference file of the X7700 queue under root with these
     * entries (the administrator's pop-up switches and the like): every settings load of the
     * Output plug-in copies them from there into the model dictionary. */
    static void WriteAdminFile(const std::string &root, const std::string &entries)
    {
        WriteWholeFile(root + "/Library/Preferences/Kestrova.printers.X7700.X7700.plist",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" + entries +
                           "</dict>\n</plist>\n");
    }

    /* A copy of the staged root in a scratch folder that a test may break. */
    std::string CopyStagedRoot()
    {
        std::string root = root_.path() + "/root";
        fs::copy(PDE_STAGE_ROOT, root, fs::copy_options::recursive);
        return root;
    }

    /* Opens the dialog with the options, runs the script, calls during (when given) with the
     * open dialog before the script, and closes it. */
    HostRun Run(HostOptions options, const std::string &script,
                const std::function<void(HostDialog &)> &during = nullptr)
    {
        HostRun run;
        std::ostringstream out, err;
        HostApplyEnvironment(options);
        {
            HostDialog dialog(options, out, err);
            run.opened = dialog.Open();
            if (run.opened) {
                if (during)
                    during(dialog);
                std::istringstream in(script);
                run.ok = dialog.RunCommands(in, "script");
            }
            dialog.Close();
        }
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    ScratchFolder home_;
    ScratchFolder root_;
};

#endif /* TESTS_HOST_SUPPORT_H */

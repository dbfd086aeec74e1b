/*
 * FuzzReplayTest.cpp - feeds every file of the fuzz seed corpora (tests/fuzz/corpus/<target>/)
 * to its target's entry, so that the corpora replay in every test run, with the sanitizers in
 * the sanitizer build. A target stops the process when one of its invariants fails.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

// One parameterised test runs once for each row of the table at the end, which pairs a corpus
// folder with an entry declared here. It lists the folder, reads each file into memory and hands
// the bytes to the entry, then runs the first file again cut to every length. These declarations
// must match the targets' definitions, or the link fails.
int FuzzTextInfoOneInput(const uint8_t *data, size_t size);
int FuzzCipherOneInput(const uint8_t *data, size_t size);
int FuzzPageNumOneInput(const uint8_t *data, size_t size);
int FuzzCSTFileOneInput(const uint8_t *data, size_t size);
int FuzzHTTPReplyOneInput(const uint8_t *data, size_t size);
int FuzzReplyMapOneInput(const uint8_t *data, size_t size);
int FuzzPlistOneInput(const uint8_t *data, size_t size);
int FuzzNibOneInput(const uint8_t *data, size_t size);

namespace {

// The name is both the folder under fuzz/corpus and the suffix of the test's name, so it must be
// unique and fit a gtest name.
struct Target {
    const char *name;
    int (*entry)(const uint8_t *data, size_t size);
};

// A folder that cannot be opened gives an empty list, which the test reports as a failure.
std::vector<std::string> CorpusFiles(const std::string &folder)
{
    std::vector<std::string> files;
    DIR *dir = opendir(folder.c_str());
    if (dir == NULL)
        return files;
    while (struct dirent *entry = readdir(dir)) {
        if (entry->d_name[0] != '.')
            files.push_back(folder + "/" + entry->d_name);
    }
    closedir(dir);
    // readdir promises no order; sorting fixes which seed comes first and so which one is cut into
    // prefixes.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> ReadFile(const std::string &path)
{
    std::vector<uint8_t> data;
    FILE *file = fopen(path.c_str(), "rb");
    if (file == NULL)
        return data;
    uint8_t buffer[4096];
    size_t n;
    // A 5000-byte file arrives as 4096 bytes, then 904; the next read returns 0 and ends the loop.
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    fclose(file);
    return data;
}

class CorpusReplay : public ::testing::TestWithParam<Target> {
  protected:
    // The final 1 replaces any PDE_ROOT inherited from the environment.
    void SetUp() override { setenv("PDE_ROOT", PDE_STAGE_ROOT, 1); }
};

TEST_P(CorpusReplay, EverySeedRunsClean)
{
    const Target &target = GetParam();
    std::vector<std::string> files = CorpusFiles(std::string(PDE_TEST_SOURCE_DIR) + "/fuzz/corpus/" + target.name);
    // Stops the test here, since files.front() below needs at least one file.
    ASSERT_FALSE(files.empty()) << "no seeds for " << target.name;
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> data = ReadFile(file);
        EXPECT_EQ(0, target.entry(data.data(), data.size()));
    }
    /* Every prefix of the first seed too: short and cut-off inputs. */
    std::vector<uint8_t> first = ReadFile(files.front());
    // Both ends count: a 3-byte seed runs at lengths 0, 1, 2 and 3.
    for (size_t length = 0; length <= first.size(); length++)
        EXPECT_EQ(0, target.entry(first.data(), length));
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay,
                         ::testing::Values(Target{"textinfo", FuzzTextInfoOneInput}, Target{"cipher", FuzzCipherOneInput},
                                           Target{"pagenum", FuzzPageNumOneInput},
                                           Target{"cstfile", FuzzCSTFileOneInput},
                                           Target{"httpreply", FuzzHTTPReplyOneInput},
                                           Target{"replymap", FuzzReplyMapOneInput},
                                           Target{"plist", FuzzPlistOneInput}, Target{"nib", FuzzNibOneInput}),
                         [](const ::testing::TestParamInfo<Target> &info) { return std::string(info.param.name); });

} /* namespace */

/*
 * ScratchFolder.h - a temporary folder for one test, removed with everything in it.
 */
#ifndef TESTS_PRINTCORE_SCRATCHFOLDER_H
#define TESTS_PRINTCORE_SCRATCHFOLDER_H

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pdetest.XXXXXX").string();
        if (mkdtemp(pattern.data()) != NULL)
            path_ = pattern;
    }
    ~ScratchFolder()
    {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::string &Path() const { return path_; }
    std::string File(const std::string &name) const { return path_ + "/" + name; }

    /* Writes text to a file below the folder, making the folders on the way. */
    std::string Write(const std::string &name, const std::string &text) const
    {
        std::string file = File(name);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream out(file, std::ios::binary);
        out << text;
        return file;
    }

private:
    std::string path_;
};

/* The whole contents of a file ("" when it cannot be read). */
inline std::string ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#endif /* TESTS_PRINTCORE_SCRATCHFOLDER_H */

/*
 * ScratchRoot.h - a platform root and a home folder of a test's own: two fresh mkdtemp
 * folders set as PDE_ROOT and HOME while the object lives, removed with everything in them.
 */
#ifndef TESTS_SCRATCH_ROOT_H
#define TESTS_SCRATCH_ROOT_H

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

/* Gives a test its own platform root and home folder by redirecting PDE_ROOT and HOME for the
   object's lifetime. The constructor saves both variables before it overwrites them, then creates
   the preference and PPD folders; the destructor deletes both trees and puts the variables back.
   The environment belongs to the whole process, so two of these objects must be nested, not
   overlapped, for the old values to return in order. The static file helpers take full paths and
   work without an object. */
class ScratchRoot {
public:
    ScratchRoot() : oldRoot_(Get("PDE_ROOT")), oldHome_(Get("HOME"))
    {
        root_ = MakeTemp("pde-root-");
        home_ = MakeTemp("pde-home-");
        setenv("PDE_ROOT", root_.c_str(), 1);
        setenv("HOME", home_.c_str(), 1);
        MakeFolders(root_ + "/Library/Preferences");
        MakeFolders(root_ + "/etc/cups/ppd");
        MakeFolders(home_ + "/Library/Preferences");
    }

    ~ScratchRoot()
    {
        Remove(root_);
        Remove(home_);
        Restore("PDE_ROOT", oldRoot_);
        Restore("HOME", oldHome_);
    }

    ScratchRoot(const ScratchRoot &) = delete;
    ScratchRoot &operator=(const ScratchRoot &) = delete;

    const std::string &root() const { return root_; }
    const std::string &home() const { return home_; }
    std::string userPrefs() const { return home_ + "/Library/Preferences"; }
    std::string adminPrefs() const { return root_ + "/Library/Preferences"; }
    std::string ppdFolder() const { return root_ + "/etc/cups/ppd"; }

    /* Writes a file (its folders made first). */
    static void WriteFile(const std::string &path, const std::string &text)
    {
        MakeFolders(path.substr(0, path.rfind('/')));
        std::ofstream(path, std::ios::binary) << text;
    }

    /* A file that can't be opened reads as an empty string; Exists tells a missing file from an
       empty one. */
    static std::string ReadFile(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    /* Uses lstat, so a symbolic link counts as existing even when its target is gone. */
    static bool Exists(const std::string &path)
    {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }

    static void MakeFolders(const std::string &path)
    {
        /* The search starts at 1 to skip the leading slash. For "/a/b" it makes "/a", then finds
           no further slash and makes the whole "/a/b". Results of mkdir are ignored because
           parents often exist already. */
        for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
            mkdir(path.substr(0, slash).c_str(), 0755);
            if (slash == std::string::npos)
                break;
        }
    }

private:
    /* Copies the value, since a later setenv may invalidate getenv's pointer, and keeps unset
       apart from empty. */
    static std::optional<std::string> Get(const char *name)
    {
        const char *value = getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }

    static void Restore(const char *name, const std::optional<std::string> &value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    /* An unset or empty TMPDIR means /tmp. Failure gives an empty string, which Remove skips. */
    static std::string MakeTemp(const char *stem)
    {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/" + stem + "XXXXXX";
        char *made = mkdtemp(pattern.data());
        return made != nullptr ? std::string(made) : std::string();
    }

    static void Remove(const std::string &path)
    {
        if (path.empty())
            return;
        /* FTW_DEPTH visits contents before their folder, as remove needs an empty folder. FTW_PHYS
           deletes links themselves without following them out of the tree. */
        nftw(path.c_str(), [](const char *p, const struct stat *, int, struct FTW *) { return ::remove(p); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }

    std::optional<std::string> oldRoot_, oldHome_;
    std::string root_, home_;
};

#endif /* TESTS_SCRATCH_ROOT_H */

/*
 * ScopedEnv.h - an environment variable set for one scope, its old value (or its absence) put
 * back at the scope's end.
 */
#ifndef TESTS_SCOPED_ENV_H
#define TESTS_SCOPED_ENV_H

#include <stdlib.h>

#include <string>

/* Sets an environment variable for one scope and puts the old value back. */
class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::string &value) : name_(name)
    {
        const char *old = getenv(name);
        hadOld_ = old != NULL;
        if (old)
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    std::string old_;
    bool hadOld_ = false;
};

#endif /* TESTS_SCOPED_ENV_H */

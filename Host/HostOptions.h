/*
 * HostOptions.h - the command line of pdehost.
 */
#ifndef HOST_OPTIONS_H
#define HOST_OPTIONS_H

#include <string>

struct HostOptions {
    std::string root;        /* platform root (PDE_ROOT); empty: the setting or "/" */
    std::string home;        /* the user's home; empty: $HOME */
    std::string queue;       /* the print queue (its PPD is <root>/etc/cups/ppd/<queue>.ppd) */
    std::string deviceURI;   /* the queue's device URI */
    std::string ticketIn;    /* print-settings ticket to start from */
    std::string ticketOut;   /* where a print writes the print-settings ticket */
    std::string script;      /* commands from this file instead of standard input */
    bool demo = false;       /* the staged sample root, home and queue */
    bool help = false;
};

/* Parses argv into options. false and a message in *error for a bad argument. */
bool HostParseOptions(int argc, char **argv, HostOptions &options, std::string *error);

/* The text of `pdehost --help`. */
const char *HostUsage(void);

/* True when a queue name can name a file: not empty, no '/', no NUL, no leading '.'. */
bool HostQueueNameIsSafe(const std::string &queue);

#endif /* HOST_OPTIONS_H */

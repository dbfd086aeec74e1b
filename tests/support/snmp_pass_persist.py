#!/usr/bin/python3
# The test agent's pass-through program (snmpd "pass_persist"): answers GET requests of its
# subtree from a values file that it reads at every request, one "OID TYPE VALUE" per line.
# GETNEXT finds nothing and SET is refused, so the subtree is read-only and not walkable.
import sys


def lookup(path, oid):
    try:
        with open(path, encoding="utf-8") as values:
            for line in values:
                parts = line.rstrip("\n").split(" ", 2)
                if len(parts) == 3 and parts[0] == oid:
                    return parts
    except OSError:
        pass
    return None


def log_request(path, oid):
    # Every GET is noted in "<values file>.requests", one OID a line, when a test that checks
    # which objects were asked for made that file.
    import os
    if not os.path.exists(path + ".requests"):
        return
    try:
        with open(path + ".requests", "a", encoding="utf-8") as log:
            log.write(oid + "\n")
    except OSError:
        pass


def main():
    path = sys.argv[1]
    while True:
        command = sys.stdin.readline()
        if not command:
            return
        command = command.strip()
        if command == "PING":
            print("PONG", flush=True)
        elif command == "get":
            oid = sys.stdin.readline().strip()
            log_request(path, oid)
            found = lookup(path, oid)
            if found:
                print("\n".join(found), flush=True)
            else:
                print("NONE", flush=True)
        elif command == "getnext":
            sys.stdin.readline()
            print("NONE", flush=True)
        elif command == "set":
            sys.stdin.readline()
            sys.stdin.readline()
            print("not-writable", flush=True)
        elif command == "":
            return


if __name__ == "__main__":
    main()

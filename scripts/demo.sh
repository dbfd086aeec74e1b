#!/bin/bash
# Sets up, builds and runs the print dialog on the staged sample driver and queue.
# Commands come from standard input (type "help" for the list), or from a script: demo.sh --script FILE
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh normal >&2
exec build/Host/pdehost --demo "$@"

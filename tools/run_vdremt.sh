#!/usr/bin/env bash
# Installs what is missing, builds the programs, creates the demo database
# in ./demo when there is none, and starts the reports program VDREMT on
# it.  Arguments after the script are passed on as VDREMT's second argument
# ("$", or the code of a general command to run unattended).
exec bash "$(dirname "$0")/run_program.sh" vdremt "$@"

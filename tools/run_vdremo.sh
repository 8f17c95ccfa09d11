#!/usr/bin/env bash
# Installs what is missing, builds the programs, creates the demo database
# in ./demo when there is none, and starts VDREMO on it.  An argument after
# the script is passed on as VDREMO's second argument (one character: the
# application code).  STATION=02 starts it in the simplified mode.
exec bash "$(dirname "$0")/run_program.sh" vdremo "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the programs, creates the demo database
# in ./demo when there is none, and starts VDREMI on it.  Arguments after
# the script are passed on as VDREMI's second argument ("$", a batch code).
exec bash "$(dirname "$0")/run_program.sh" vdremi "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the programs, creates the demo database
# in ./demo when there is none, and starts the utility program VDREMU on
# it.  Arguments after the script are passed on as VDREMU's second
# argument ("/coer_gl" for the unattended global check, or "$").
exec bash "$(dirname "$0")/run_program.sh" vdremu "$@"

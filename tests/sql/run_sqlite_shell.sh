#!/usr/bin/env bash
# Runs the SQLite extension's shell test: shell.sql through the sqlite3 shell with the extension
# loaded, the output (errors as "error: message") compared with shell.expected.
#
#   run_sqlite_shell.sh SQLITE3 EXTENSION TESTS_DIR
set -euo pipefail
sqlite3=$1
extension=$2
tests=$3
# The shell writes errors as "Runtime error near line 12: message" (the wording differs between
# versions): only the message is compared. The shell's status is 1 after any error, which the
# test expects, so the output alone decides.
out=$("$sqlite3" -batch -cmd ".load $extension" :memory: <"$tests/shell.sql" 2>&1 || true)
printf '%s\n' "$out" | sed -E 's/^[A-Za-z ]*[Ee]rror( near line [0-9]+)?: /error: /' |
  diff -u "$tests/shell.expected" -

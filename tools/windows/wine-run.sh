#!/bin/bash
# Runs a Windows program under Wine for CTest, its emulator in the windows
# build: Wine's own messages off unless WINEDEBUG says otherwise, the
# program's CR LF line ends read as LF (so GoogleTest's list of tests
# parses), its exit status kept. WINEPREFIX says which Wine prefix.
set -o pipefail
export WINEDEBUG="${WINEDEBUG:--all}"
wine "$@" | tr -d '\r'

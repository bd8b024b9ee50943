#!/usr/bin/env bash
# Renders the login form, the main window of a demo database and the report charts into
# docs/screenshots, and the forms the user guide shows into Help/images, under a virtual X
# display.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" juncheng-shots
cd "$top"
# A home of its own: the pictures show no one's real folders, and no one's settings change them.
shot_home="$(mktemp -d)"
trap 'rm -rf "$shot_home"' EXIT
HOME="$shot_home" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_STATE_HOME= \
xvfb-run -a -s "-screen 0 1280x900x24" "${JUNCHENG_BUILD_DIR:-$top/build}/bin/juncheng-shots" docs/screenshots Help/images
ls -l docs/screenshots Help/images

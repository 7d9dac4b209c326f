#!/bin/sh
# An item of a breaker's context menu, run as a program: it writes the arguments the workplace gives it
# (the user, the application, the window and the clicked object), one a line, to C:\kn\temp\object-arguments.txt.
# This file lies in C:\kn\apl\DEMO\MENUS\objecttypes\Breaker\US.
cd "$(dirname "$0")/../../../../../.." || exit 1
printf '%s\n' "$@" > temp/object-arguments.txt

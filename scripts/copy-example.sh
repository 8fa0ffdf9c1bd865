#!/usr/bin/env bash
# Copies the example application as the build made it, its libraries and its PB.INI, into a
# folder for a run that changes them (made when missing).
# Usage: copy-example.sh <build/win directory> <folder>
set -euo pipefail
mkdir -p "$2"
cp "$1/examples/"*.pbl "$1/examples/pb.ini" "$2/"

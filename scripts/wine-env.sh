# Sourced by every script that runs Wine: exports the environment of scripts/wine.env and the
# prefix. Usage: . wine-env.sh <prefix>. Also defines load_env_file for other such files.

# load_env_file FILE: exports each KEY=VALUE line of FILE as it stands (no quoting, no
# expansion), and each KEY?=VALUE line unless KEY holds a value already; skips lines that
# start with '#' and lines without '='.
load_env_file() {
  local line key value
  while IFS= read -r line; do
    [[ $line == '#'* || $line != *=* ]] && continue
    key=${line%%=*} value=${line#*=}
    if [[ $key == *'?' ]]; then
      key=${key%'?'}
      [ -n "${!key:-}" ] && continue
    fi
    export "$key=$value"
  done <"$1"
}

load_env_file "$(dirname "${BASH_SOURCE[0]}")/wine.env"
export WINEPREFIX="$1"

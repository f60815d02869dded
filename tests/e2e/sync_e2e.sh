#!/usr/bin/env bash
# End to end sync: three Syncthing instances and three scrubline processes (see sync_e2e.py).
# Usage: sync_e2e.sh path/to/scrubline [--short|--full] [more sync_e2e.py options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$1
shift
"$here/../../scripts/install-deps" syncthing
exec python3 "$here/sync_e2e.py" --app "$app" "${@:---short}"

#!/bin/sh
# Runs a test binary's filter with SCRUBLINE_SMALL_DISK set to a 256 KiB tmpfs, mounted in a
# private user and mount namespace (no root needed). Exits 77 (skipped) where the machine does
# not allow that.
set -eu
binary=$1
filter=$2
dir=$(mktemp -d)
trap 'rmdir "$dir" 2>/dev/null || true' EXIT
if ! unshare -rm sh -c "mount -t tmpfs -o size=256k tmpfs '$dir'" 2>/dev/null; then
    echo "this machine does not allow a private tmpfs mount: skipped"
    exit 77
fi
exec unshare -rm sh -c "mount -t tmpfs -o size=256k tmpfs '$dir' && SCRUBLINE_SMALL_DISK='$dir' '$binary' --gtest_filter='$filter'"

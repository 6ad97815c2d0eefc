# What the shell tests share: strict mode, a scratch folder removed at exit, and a count of the
# checks that failed, which `Finish` turns into the exit status.
# Usage, from a test script: source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
set -uo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

Finish() {  # what to say when every check passed
    [ $failures -eq 0 ] && echo "$1"
    exit $((failures > 0))
}

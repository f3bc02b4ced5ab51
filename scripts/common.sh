# Shared helpers for the project's scripts; sourced, never run.
set -euo pipefail
PROJECT_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${QUORVEL_BUILD_DIR:-$PROJECT_ROOT/build}"
# ccache (when the build uses it): paths relative to the checkout, so clones share objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PROJECT_ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

log() { printf '[quorvel] %s\n' "$*" >&2; }
die() { printf '[quorvel] error: %s\n' "$*" >&2; exit 1; }

# A random text of letters and digits, never echoed to a log.
random_text() {
  local length="$1"
  LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c "$length"
}

# A TCP port on 127.0.0.1 that nothing listens on right now.
free_port() {
  python3 - <<'PY' 2>/dev/null || echo $(( 20000 + RANDOM % 20000 ))
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

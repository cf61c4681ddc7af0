# Shared by the tests that read Quillon's editor syntax files with the
# editors' own engines (sourced, not run on its own).

# editors_npm_ci DIR: installs the Node packages tests/editors/package-lock.json
# pins into DIR (DIR/node_modules), with npm's cache and logs in DIR too, and
# prints DIR/node_modules for NODE_PATH. Does nothing when DIR holds an
# install of the same lock file already. Needs network only the first time.
editors_npm_ci() {
  local dir=$1
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  mkdir -p "$dir" || return 1
  dir=$(cd "$dir" && pwd)
  if [ -d "$dir/node_modules" ] && cmp -s "$here/package-lock.json" "$dir/installed.lock"; then
    echo "$dir/node_modules"
    return 0
  fi
  rm -f "$dir/installed.lock"
  cp "$here/package.json" "$here/package-lock.json" "$dir/" || return 1
  # No user npmrc: the machine's global one may name a registry or proxy.
  if ! (cd "$dir" &&
    npm_config_cache="$dir/npm-cache" npm_config_userconfig="$dir/npmrc" \
      npm_config_update_notifier=false \
      npm ci --no-audit --no-fund --loglevel=error >"$dir/npm-ci.log" 2>&1); then
    echo "npm ci failed in $dir:" >&2
    tail -n 20 "$dir/npm-ci.log" >&2
    return 1
  fi
  cp "$here/package-lock.json" "$dir/installed.lock"
  echo "$dir/node_modules"
}

#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need,
# Wine with its 32-bit part and the Japanese locale for the Windows program,
# fetches Lua's and utf8proc's source packages for the Windows and web
# builds, and the npm packages pinned by lock files: puppeteer-core, which
# drives the browsers in the page's tests, the language server's, the SARIF
# schema with Ajv and a YAML reader for the tests of dicheck-ghost's formats,
# and code-server, which runs the VS Code extension in its test.
# As root it installs what is missing; otherwise it names the missing ones.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake ninja-build g++ pkg-config
  liblua5.4-dev lua5.4 lua-argparse
  libutf8proc-dev                   # NFKC for the names a finding may have meant
  libgtest-dev
  clang libclang-rt-14-dev          # fuzz targets
  g++-mingw-w64-i686 wine wine32:i386 locales dpkg-dev zip unzip  # Windows program
  valgrind                          # memcheck run of the end-to-end tests
  lua-lpeg time                     # benchmarks
  shellcheck                        # shell scripts of the releases
  git                               # the pre-commit hook of the README, in its test
  jq                                # the table of ghost file cases the packaging tests read
  scdoc groff man-db                # manual pages
  icoutils                          # reading dicheck.exe's resources back
  emscripten nodejs                 # the checker in WebAssembly, under Node
  esbuild                           # the language server bundled into one file
  ripgrep libkrb5-dev python3 make  # code-server, for the VS Code extension's test
  neovim                            # a real LSP client, in the language server's tests
  chromium firefox-esr              # the page's tests in browsers
  fonts-ipafont-gothic              # Japanese text in the screenshots they save
  debhelper fakeroot lintian        # the Debian package
  reprotest diffoscope-minimal strip-nondeterminism faketime disorderfs  # reproducible releases
)

as_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: $1; as root run: $2" >&2
    exit 1
  fi
  eval "$2"
}

# wine32 is an i386 package; Lua's sources come from a deb-src entry made from
# the existing Debian entry.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root "the i386 architecture is not enabled" "dpkg --add-architecture i386"
fi
debian_sources=/etc/apt/sources.list.d/debian.sources
source_entries=/etc/apt/sources.list.d/debian-src.sources
if [ -f "$debian_sources" ] && [ ! -f "$source_entries" ]; then
  as_root "no deb-src entry for Debian" \
    "sed 's/^Types: deb\$/Types: deb-src/' $debian_sources >$source_entries && apt-get update -qq"
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root "missing Debian packages: ${missing[*]}" \
    "echo 'setup: installing ${missing[*]}' >&2 && apt-get update -qq &&
     DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ${missing[*]} >/dev/null"
fi

# Wine takes the ANSI code page from the locale: ja_JP.UTF-8 gives 932.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
  as_root "the locale ja_JP.UTF-8 is missing" \
    "sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen && locale-gen >/dev/null"
fi

"$root/scripts/fetch-debian-source.sh" liblua5.4-dev lua-source
"$root/scripts/fetch-debian-source.sh" libutf8proc-dev utf8proc-source

# npm_ci FOLDER: the packages FOLDER/package-lock.json pins, unless they are
# installed already. Node from another source than Debian brings its own npm;
# Debian has it as a package apart.
npm_ci() {
  if [ ! -d "$1/node_modules" ] || [ "$1/package-lock.json" -nt "$1/node_modules" ]; then
    if ! command -v npm >/dev/null; then
      as_root "npm is missing" "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm >/dev/null"
    fi
    npm ci --prefix "$1" --no-audit --no-fund --loglevel=error >/dev/null
    touch "$1/node_modules"
  fi
}
npm_ci "$root/tests/web"   # puppeteer-core
npm_ci "$root/tests/ghost/formats"  # the SARIF schema, its validator and a YAML reader
npm_ci "$root/editor"      # the language server's and the VS Code extension's

# code-server, for the VS Code extension's test. Its native modules build
# against Debian's Node headers, and node-pty's build runs npx node-gyp, which
# must not ask; its ripgrep module would download rg, so Debian's waits in the
# cache that module looks in first.
vscode_tests=$root/tests/editor/vscode
if [ ! -d "$vscode_tests/node_modules" ] || [ "$vscode_tests/package-lock.json" -nt "$vscode_tests/node_modules" ]; then
  ripgrep_cache=$(mktemp -d)
  mkdir "$ripgrep_cache/vscode-ripgrep-cache-1.15.11"
  tar -C /usr/bin -czf "$ripgrep_cache/vscode-ripgrep-cache-1.15.11/ripgrep-v13.0.0-10-x86_64-unknown-linux-musl.tar.gz" rg
  (
    export TMPDIR=$ripgrep_cache npm_config_unsafe_perm=true npm_config_yes=true npm_config_nodedir=/usr
    npm_ci "$vscode_tests"
  )
  rm -rf "$ripgrep_cache"
fi

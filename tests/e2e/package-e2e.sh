#!/usr/bin/env bash
# The release package as a Windows user gets it: the zip that CPack makes from the build unpacks
# into one folder that holds just the program, its shaders and media and the README, and the
# program runs from there.
#   package-e2e.sh   with PARVANE_EXE, PARVANE_E2E_HELPERS and PARVANE_WINE_ROOT set as for the
#                    other end-to-end tests, PARVANE_CPACK (the cpack command),
#                    PARVANE_CPACK_CONFIG (the build's CPackConfig.cmake) and PARVANE_PACKAGE (the
#                    package's name)
set -euo pipefail
session_name=package
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

package=$PARVANE_PACKAGE
"$PARVANE_CPACK" --config "$PARVANE_CPACK_CONFIG" -B "$session_work/package" >"$session_work/cpack.log" 2>&1 ||
  fail "cpack failed:
$(cat "$session_work/cpack.log")"
zip="$session_work/package/$package.zip"
[ -f "$zip" ] || fail "no $package.zip; cpack said:
$(cat "$session_work/cpack.log")"

unpacked="$session_work/unpacked"
mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")

# One folder with the program, the README and the shaders and media of the source tree, nothing
# else.
listing=$(cd "$unpacked" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
expected=$({
  printf '%s\n' "$package" "$package/Parvane.exe" "$package/README.txt" "$package/Content"
  (cd "$session_top" && find Content/Shaders Content/Media) | sed "s|^|$package/|"
} | LC_ALL=C sort)
[ "$listing" = "$expected" ] || fail "the package holds:
$listing
expected:
$expected"

folder="$unpacked/$package"
cmp -s "$folder/Parvane.exe" "$PARVANE_EXE" || fail "Parvane.exe differs from the built one"
for file in "$session_top"/Content/Shaders/* "$session_top"/Content/Media/*; do
  cmp -s "$folder/${file#"$session_top/"}" "$file" || fail "$(basename "$file") differs from the source"
done
# Notepad on older Windows shows a file with Unix line endings as one long line.
if grep -q $'[^\r]$' "$folder/README.txt"; then
  fail "README.txt has lines without Windows line endings"
fi

PARVANE_EXE="$folder/Parvane.exe"
parvane_start "$folder"
wait_for_window
wait_for_picture "$client"
activate_parvane
hold_keys Escape
wait_for_exit 20
[ "$exit_code" = 0 ] || fail "exit code $exit_code, expected 0"
echo "passed: $session_name"

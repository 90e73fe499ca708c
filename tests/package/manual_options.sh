#!/usr/bin/env bash
# manual_options.sh - every option that "brevix --help" lists is described in
# the manual page, so that the two cannot drift apart.
#   manual_options.sh BREVIX MANUAL_PAGE
set -euo pipefail
brevix=$1
page=$2

help=$("$brevix" --help)
mapfile -t options < <(grep -oE -- '--[a-z0-9][a-z0-9-]*' <<<"$help" | sort -u)
# A sanity floor: an extraction that finds nothing must not pass.
for must in --help --version --print --lpt1; do
  printf '%s\n' "${options[@]}" | grep -qx -- "$must" || {
    echo "FAIL: $must is not among the options --help lists (found: ${options[*]})"; exit 1; }
done

# In roff a hyphen is written \-; compare with them as plain hyphens.
text=$(sed 's/\\-/-/g' "$page")
missing=()
for option in "${options[@]}"; do
  grep -qE -- "(^|[^a-z0-9-])${option}([^a-z0-9-]|\$)" <<<"$text" || missing+=("$option")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "FAIL: brevix --help lists options that $page does not describe: ${missing[*]}"
  exit 1
fi
echo "all ${#options[@]} options of --help are in $(basename "$page"): ${options[*]}"

#!/usr/bin/env bash
# Checks that every picture in docs/ was taken after the last change to the windows it shows:
# the last commit that touched a window's source folders must be no later (by commit time) than
# the last commit of its picture, and already in that commit's history (a picture committed on a
# branch without the change shows the window as it was). Pictures are compared as committed;
# uncommitted edits are not looked at. Without git history (a source tarball) the check is
# skipped with a note.
# Exits 1 naming each out-of-date picture and the command that takes it again.
set -euo pipefail
cd "$(dirname "$0")/.."

# picture in docs/            folders (or files) of the windows it shows
pictures=(
  "launcher.png                src/shell src/platform src/dialogs/tools_ui.cpp"
  "interest-form.png           src/models/interest src/plot src/platform"
  "binomial-form.png           src/models/binomial src/plot src/platform"
  "finite-difference-method.png src/models/fdm src/plot src/platform"
  "portfolio-theory.png        src/models/portfolio src/plot src/platform"
  "brownian-motion.png         src/models/brownian src/plot src/platform"
  "heston-sv-method.png        src/models/heston src/plot src/platform"
  "colour-mixer.png            src/dialogs src/shell src/platform"
  "binomial-convergence.png    src/models/binomial src/plot src/platform"
  "help-window.png             src/platform/help_browser.cpp data/help/binomial.html"
)

if ! command -v git >/dev/null || ! git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  [ -z "$(git log -1 --format=%H -- docs 2>/dev/null)" ]; then
  echo "Screenshot check skipped: no git history here to date the pictures by"
  exit 0
fi

time_of() { git log -1 --format=%ct "$1"; }
when() { git log -1 --format='%h of %cd' --date=format:'%Y-%m-%d %H:%M' "$1"; }
stale=0
listed=()
for row in "${pictures[@]}"; do
  read -r picture sources <<<"$row"
  listed+=("$picture")
  # shellcheck disable=SC2086 # the folders are separate words
  source_commit=$(git log -1 --format=%H -- $sources)
  picture_commit=$(git log -1 --format=%H -- "docs/$picture")
  if [ -z "$picture_commit" ]; then
    echo "docs/$picture is not committed: take it with scripts/screenshot.sh and commit it"
    stale=1
  elif [ -n "$source_commit" ] &&
    { [ "$(time_of "$source_commit")" -gt "$(time_of "$picture_commit")" ] ||
      ! git merge-base --is-ancestor "$source_commit" "$picture_commit"; }; then
    echo "docs/$picture is older than its window: picture $(when "$picture_commit"), window" \
      "changed in $(when "$source_commit") ($sources)"
    stale=1
  fi
done
for file in docs/*.png; do
  name=${file#docs/}
  [[ " ${listed[*]} " == *" $name "* ]] || {
    echo "$file is not in the table of scripts/check_screenshots.sh: add its window's folders"
    stale=1
  }
done
if [ "$stale" = 1 ]; then
  echo "Take the pictures again with scripts/screenshot.sh (all of them in one run), look at them"
  echo "and commit them"
  exit 1
fi
echo "Screenshots: every picture in docs/ is newer than its window"

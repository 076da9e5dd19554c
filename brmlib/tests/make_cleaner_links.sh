#!/bin/sh
# make_cleaner_links.sh <wine prefix>: folder links (Unix symbolic links,
# which Wine shows as reparse points) for the cleaners' link tests. Every
# link leads to C:\brm_links\victim, whose files must survive every cleaner
# and the logger.
set -eu
prefix=$1
drive="$prefix/drive_c"
victim="$drive/brm_links/victim"
rm -rf "$drive/brm_links"
mkdir -p "$victim" "$drive/brm_links/logs"
for name in Kivo.exe_1.log precious.txt kivous.db client.config x@chat.parlanten.com.db a.wav; do
  echo precious >"$victim/$name"
done
: >"$victim/empty.log"
echo old >"$drive/brm_links/logs/old.log"
ln -s "$victim" "$drive/brm_links/logs/linked"
ln -s "$victim" "$drive/brm_links/linked_logs"

# A log folder where links stand at the names of a rotating log's index
# file and numbered file.
mkdir -p "$drive/brm_links/log_folder"
ln -s "$victim/precious.txt" "$drive/brm_links/log_folder/app_last_log_file_id.txt"
ln -s "$victim/Kivo.exe_1.log" "$drive/brm_links/log_folder/app_1.log"

roaming=
for folder in "$drive"/users/*/AppData/Roaming; do
  case $folder in */users/Public/*) continue ;; esac
  roaming=$folder
done
[ -n "$roaming" ] || { echo "no roaming folder in $prefix" >&2; exit 1; }
product="$roaming/Parlanten Meeting"
mkdir -p "$product/logs/audio_test" "$product/data"
ln -s "$victim" "$product/logs/audio_test/linked"
ln -s "$victim" "$product/logs/linked_dir"
ln -s "$victim" "$product/data/linked"
ln -s "$victim" "$product/data/bob@chat.parlanten.com"

#!/usr/bin/env bash
# zptool's bash completion: what Tab offers after each command line below, with
# the completion script and the zptool given (the source tree's or the installed).
#   tests/completion_test.sh COMPLETION_SCRIPT ZPTOOL
set -uo pipefail
script=$(realpath "$1") zptool=$(realpath "$2")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
mkdir zp-folder
touch zp01.exe zp02.exe other.txt
# The completion runs the zptool it completes; it is reached on the PATH.
mkdir bin && ln -s "$zptool" bin/zptool
PATH="$folder/bin:$PATH"
# compopt works only inside a completion that bash started; here it is a no-op.
compopt() { :; }
# shellcheck source=/dev/null
source "$script" || exit 1

failures=0
# expect LINE WANTED: Tab at the end of LINE offers exactly WANTED (sorted, space-separated).
expect() {
    local line=$1 wanted=$2 got
    # Bash splits at '=' too (COMP_WORDBREAKS): --opt=VALUE is three words.
    read -ra COMP_WORDS <<<"${line//=/ = }"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
    COMPREPLY=()
    _zptool zptool "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
    if [[ $got != "$wanted" ]]; then
        echo "FAIL: '$line' offers '$got', expected '$wanted'"
        failures=$((failures + 1))
    fi
}

# Commands, and export's formats; help names the commands.
expect "zptool " "cat check export extract grep help info new pack palette render"
expect "zptool e" "export extract"
expect "zptool export " "epub html site text"
expect "zptool help re" "render"
# Options of the command typed, of the top level, and of a nested command.
expect "zptool grep --" "--after-context --before-context --codepage --color --colour --context --count --files-with-matches --fixed-strings --help --ignore-case --invert-match --no-messages --only-matching --quiet --recursive --silent --word-regexp"
expect "zptool --v" "--version"
expect "zptool export html --l" "--lang"
# Option values: choices, key names (the last of a list), files.
expect "zptool cat --codepage " "auto cp437 cp850 cp852 cwi2"
expect "zptool extract zp01.exe --codepage=r" "raw"
expect "zptool render zp01.exe --keys " "Down Enter Escape Left Right S Up"
expect "zptool render zp01.exe --keys Enter,Down,E" "Enter,Down,Enter Enter,Down,Escape"
expect "zptool render zp01.exe -o o" "other.txt"
# Arguments are files and folders; a flag takes no value.
expect "zptool info zp" "zp-folder zp01.exe zp02.exe"
expect "zptool info --json zp0" "zp01.exe zp02.exe"
expect "zptool pack zp-" "zp-folder"

if ((failures > 0)); then
    echo "$failures completion case(s) failed"
    exit 1
fi
echo "bash completion: all cases pass"

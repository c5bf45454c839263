# shellcheck shell=bash
# Sourced by the bench scripts (bench/*.sh): their common options parsed once, one Release build made
# through scripts/configure.sh (through ccache where it is installed), and the tools they call.
#
#   declare -A bench_option=([--runs]=5 ...)   the options a script takes, with their defaults
#   bench_options USAGE "$@"    parses them (--name N or --name=N); -h/--help prints USAGE, an unknown
#                               option is a usage error (exit 2); --runs must be a whole number of at
#                               least 1. What is not an option is left in bench_arguments, in order.
#   bench_build [--source DIR] FOLDER TARGET...   configures FOLDER (Release, benchmarks on, no
#                               desktop program, no tests) from this tree or DIR, builds the targets
#   bench_need COMMAND PACKAGE  a tool the bench runs: installed when missing and run as root, else
#                               named with its Debian package (exit 2)

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench_arguments=()

bench_options() {
    local usage=$1 name value
    shift
    while [[ $# -gt 0 ]]; do
        case $1 in
            -h | --help) echo "usage: $usage"; exit 0 ;;
            --*) name=${1%%=*} ;;
            *) bench_arguments+=("$1"); shift; continue ;;
        esac
        if [[ -z ${bench_option[$name]+set} ]]; then
            echo "unknown option '$name'" >&2
            echo "usage: $usage" >&2
            exit 2
        fi
        if [[ $1 == *=* ]]; then
            value=${1#*=}
            shift
        elif [[ $# -ge 2 ]]; then
            value=$2
            shift 2
        else
            echo "$name needs a value" >&2
            echo "usage: $usage" >&2
            exit 2
        fi
        bench_option["$name"]=$value
    done
    if [[ -n ${bench_option[--runs]+set} && ! ${bench_option[--runs]} =~ ^[1-9][0-9]*$ ]]; then
        echo "--runs takes a whole number of at least 1, not '${bench_option[--runs]}'" >&2
        exit 2
    fi
}

bench_build() {
    local source=()
    if [[ $1 == --source ]]; then
        source=(--source "$2")
        shift 2
    fi
    local folder=$1
    shift
    "$bench_root/scripts/configure.sh" "${source[@]}" "$folder" -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_BENCH=ON \
        -DORVANE_BUILD_GUI=OFF -DORVANE_BUILD_TESTS=OFF
    cmake --build "$folder" --target "$@" >/dev/null
}

bench_need() {
    command -v "$1" >/dev/null 2>&1 && return 0
    if [[ $(id -u) -eq 0 ]]; then
        apt-get install -y -qq "$2" >/dev/null
    else
        echo "$(basename "$0"): $1 is missing (Debian package $2)" >&2
        exit 2
    fi
}

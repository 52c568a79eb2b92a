# The server's build settings, as scripts/package.sh and
# scripts/windows/package.sh take them: source this file, then call
#
#   server_settings SCRIPT-NAME "$@"
#
# which sets `given` to the -DNAME=VALUE arguments and `reset` to -U NAME for
# each setting not given (so that it takes its default again, whatever an
# earlier run gave), or refuses any other argument with exit code 2.
# shellcheck shell=bash
settings=(SERVER_HOST_PREFIX SERVER_HOST_SUFFIX MAIL_HOST SERVER_SCHEME SERVER_PORT)

server_settings() {
    local script=$1 arg name
    shift
    given=()
    reset=()
    for arg in "$@"; do
        name=${arg#-D}
        name=${name%%=*}
        if [[ "$arg" != -D*=* ]] || [[ " ${settings[*]} " != *" $name "* ]]; then
            echo "$script: unknown setting '$arg'; give -DNAME=VALUE with NAME one of: ${settings[*]}" >&2
            exit 2
        fi
        given+=("$arg")
    done
    for name in "${settings[@]}"; do
        [[ " ${given[*]} " == *" -D$name="* ]] || reset+=(-U "$name")
    done
}

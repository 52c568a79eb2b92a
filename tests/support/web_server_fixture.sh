#!/usr/bin/env bash
# The PHP web servers of the Windows tests under Wine, run on the Linux side
# (lighttpd and php-cgi are Linux programs): a CTest fixture starts them
# before the tests that send to them and stops them after.
#
#   web_server_fixture.sh start DIR SLOTS PHP_CGI LIGHTTPD SEND_MAIL_PHP [PORT]
#   web_server_fixture.sh stop DIR
#
# Each of the SLOTS servers lies in DIR/slot-N: htdocs/send_mail.php, which
# logs to requests.log there, and the port it listens on in `port`, on
# 127.0.0.1: a free one, or PORT for the first (the installer's test sends
# to the port its build names). The configuration is
# php_web_server_linux.cpp's.
set -euo pipefail

command=$1
dir=$2

stop() {
    if [[ -f "$dir/pids" ]]; then
        while read -r pid; do
            kill "$pid" 2>/dev/null || true
        done <"$dir/pids"
        rm -f "$dir/pids"
    fi
}

free_port() {
    # A port nothing answers on now; lighttpd's start says whether it stays so.
    local port
    while :; do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
}

wait_for() { # TEST...: up to 5 s
    local i
    for ((i = 0; i < 500; i++)); do
        if "$@"; then
            return 0
        fi
        sleep 0.01
    done
    return 1
}

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

start_slot() { # FOLDER [PORT]
    local folder=$1 fixed=${2:-} port pid
    mkdir -p "$folder/htdocs"
    cp "$send_mail_php" "$folder/htdocs/send_mail.php"
    : >"$folder/requests.log"
    rm -f "$folder/php.sock" "$folder/port"
    # The servers hold none of CTest's files, which it reads to their end.
    PHP_FCGI_MAX_REQUESTS=0 setsid "$php_cgi" -n -b "$folder/php.sock" </dev/null >"$folder/php.out" 2>&1 &
    echo $! >>"$dir/pids"
    wait_for test -S "$folder/php.sock"
    for _ in 1 2 3 4 5; do
        port=${fixed:-$(free_port)}
        cat >"$folder/lighttpd.conf" <<CONFIG
server.document-root = "$folder/htdocs"
server.bind = "127.0.0.1"
server.port = $port
server.errorlog = "$folder/lighttpd-error.log"
server.modules += ("mod_fastcgi")
server.http-parseopts = ("url-ctrls-reject" => "disable", "url-invalid-utf8-reject" => "disable")
fastcgi.server = (".php" => (("socket" => "$folder/php.sock")))
CONFIG
        setsid "$lighttpd" -D -f "$folder/lighttpd.conf" </dev/null >"$folder/lighttpd.out" 2>&1 &
        pid=$!
        if wait_for answers "$port"; then
            echo "$pid" >>"$dir/pids"
            echo "$port" >"$folder/port"
            return 0
        fi
        kill "$pid" 2>/dev/null || true
        if [[ -n "$fixed" ]]; then
            break
        fi
    done
    echo "lighttpd did not start in $folder:" >&2
    cat "$folder/lighttpd.out" "$folder/lighttpd-error.log" >&2 || true
    return 1
}

case $command in
start)
    slots=$3 php_cgi=$4 lighttpd=$5 send_mail_php=$6 first_port=${7:-}
    stop
    mkdir -p "$dir"
    for ((slot = 0; slot < slots; slot++)); do
        start_slot "$dir/slot-$slot" "$first_port"
        first_port=
    done
    echo "$slots web servers in $dir"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: web_server_fixture.sh start DIR SLOTS PHP_CGI LIGHTTPD SEND_MAIL_PHP [PORT] | stop DIR" >&2
    exit 2
    ;;
esac

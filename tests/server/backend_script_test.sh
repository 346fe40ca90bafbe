#!/usr/bin/env bash
# scripts/backend end to end in a throwaway data folder: "start" prints the root address and
# the anonymous key, keeps its secrets private, gives the demo accounts PINs that sign in, and
# answers the same on a second start; "status" and "stop" follow the server.
#   backend_script_test.sh SOURCE_DIR SERVER_BIN
set -euo pipefail

source_dir=$1
export TRABBET_SERVER_BIN=$2
TRABBET_BACKEND_DIR=$(mktemp -d)
export TRABBET_BACKEND_DIR
backend=$source_dir/scripts/backend

cleanup() {
    "$backend" stop >/dev/null 2>&1 || true
    rm -rf "$TRABBET_BACKEND_DIR"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# POST a JSON body with bash alone; prints the response body.
post() {
    local url=$1 body=$2 host port path
    host=${url#http://}
    port=${host##*:}
    port=${port%%/*}
    path=/${host#*/}
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: %s\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: %s\r\n\r\n%s' \
        "$path" "$TRABBET_SUPABASE_ANON_KEY" "${#body}" "$body" >&3
    sed '1,/^\r$/d' <&3
    exec 3<&-
}

first=$("$backend" start 2>/dev/null)
eval "$first"
[[ $TRABBET_SUPABASE_URL == http://127.0.0.1:* ]] || fail "root address: $TRABBET_SUPABASE_URL"
[[ $TRABBET_SUPABASE_ANON_KEY == *.*.* ]] || fail "anonymous key is no token"
for secret in jwt_secret anon_key demo-logins.txt; do
    [[ $(stat -c %a "$TRABBET_BACKEND_DIR/$secret") == 600 ]] || fail "$secret is readable by others"
done
"$backend" status >/dev/null || fail "status after start"

pin=$(awk '$2 == "31611100006" { print $4 }' "$TRABBET_BACKEND_DIR/demo-logins.txt")
[[ $pin =~ ^[0-9]{6}$ ]] || fail "no PIN for the demo driver"
answer=$(post "$TRABBET_SUPABASE_URL/rest/v1/rpc/app_verify_login" \
    "{\"p_phone\":\"31611100006\",\"p_company_id\":\"brenmoor\",\"p_credential\":\"$pin\"}")
[[ $answer == *'"role": "driver"'* ]] || fail "demo driver cannot sign in: $answer"
[[ $answer != *password* ]] || fail "the sign-in answer carries the password"

[[ $("$backend" start 2>/dev/null) == "$first" ]] || fail "a second start answers differently"
[[ $(wc -l <"$TRABBET_BACKEND_DIR/demo-logins.txt") -eq 9 ]] || fail "PINs were given twice"

"$backend" stop
if "$backend" status >/dev/null; then
    fail "status after stop"
fi
echo "PASS: scripts/backend"

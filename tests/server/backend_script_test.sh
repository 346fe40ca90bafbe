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
    "$backend" remove >/dev/null 2>&1 || true
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Sends a request with bash alone, with the anonymous key and, when given, a bearer token;
# prints the status line and the response body.
send() {
    local method=$1 url=$2 body=$3 bearer=${4:-} host port path
    host=${url#http://}
    port=${host##*:}
    port=${port%%/*}
    path=/${host#*/}
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf '%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: %s\r\n%sContent-Type: application/json\r\nConnection: close\r\nContent-Length: %s\r\n\r\n%s' \
        "$method" "$path" "$TRABBET_SUPABASE_ANON_KEY" "${bearer:+Authorization: Bearer $bearer$'\r\n'}" \
        "${#body}" "$body" >&3
    sed -n '1p; /^\r$/,$p' <&3 | sed '2d'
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
answer=$(send POST "$TRABBET_SUPABASE_URL/rest/v1/rpc/app_verify_login" \
    "{\"p_phone\":\"31611100006\",\"p_company_id\":\"brenmoor\",\"p_credential\":\"$pin\"}")
[[ $answer == *'"role": "driver"'* ]] || fail "demo driver cannot sign in: $answer"
[[ $answer != *'"password":'* ]] || fail "the sign-in answer carries the password"
# The answer's token, signed by the database, is what the server takes after sign-in.
token=$(sed -n 's/.*"access_token": "\([^"]*\)".*/\1/p' <<<"$answer")
[[ $token == *.*.* ]] || fail "the sign-in answer carries no token: $answer"
stops=$(send GET "$TRABBET_SUPABASE_URL/rest/v1/planned_stops?select=location_id" "" "$token")
[[ $stops == *' 200 '* && $stops == *delta-terminal-maasvlakte* ]] \
    || fail "the demo driver's token does not read its stops: $stops"
[[ $(send GET "$TRABBET_SUPABASE_URL/rest/v1/planned_stops?select=id" "") == *' 401 '* ]] \
    || fail "the anonymous key reads planned stops"

[[ $("$backend" start 2>/dev/null) == "$first" ]] || fail "a second start answers differently"
[[ $(wc -l <"$TRABBET_BACKEND_DIR/demo-logins.txt") -eq 10 ]] || fail "PINs were given twice"

"$backend" stop
if "$backend" status >/dev/null; then
    fail "status after stop"
fi
echo "PASS: scripts/backend"

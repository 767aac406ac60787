#!/usr/bin/env bash
# Starts the stand-in server for trying the program by hand: makes a throw-away certificate authority
# and a server certificate for 127.0.0.1 in build/standin (again when they are expired or expire within
# a week), puts the authority beside the program as CA_ROOT.DER and listens on PORT (default 8443; 0 =
# any free port, printed on the first line as "PORT n").
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
dir="$build/standin"
mkdir -p "$dir/data"
cd "$dir"
valid() { [ -f "$1" ] && openssl x509 -checkend $((7 * 24 * 3600)) -noout -in "$1" >/dev/null 2>&1; }
if ! valid ca.pem || ! valid server.pem || [ ! -f server.key ] || [ ! -f CA_ROOT.DER ]; then
    echo "Nuovi certificati del server di prova (validi 30 giorni)"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 \
        -subj "/CN=Autorita di prova" -addext "basicConstraints=critical,CA:TRUE" \
        -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n' > server.ext
    openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 30 \
        -extfile server.ext 2>/dev/null
    openssl x509 -in ca.pem -outform DER -out CA_ROOT.DER
fi
cp CA_ROOT.DER "$build/prog/CA_ROOT.DER"
exec "$build/tools/server/qd_standin_server" --port "${PORT:-8443}" --cert server.pem --key server.key --data data
